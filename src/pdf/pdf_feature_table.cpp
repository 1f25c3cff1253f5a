// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdf/pdf_feature_table.h"

#include "pdf/document_error_wording.h"
#include "pdf/document_stamp_tab.h"
#include "pdf/extend_command.h"
#include "pdf/page_preview.h"
#include "pdf/pdf_page_picture.h"
#include "pdf/stamp_command.h"
#include "pdf/verify_command.h"
#include "seal/round/round_seal_settings.h"
#include "seal/square/square_seal_composer.h"

namespace sealmaker::pdf {
namespace {

app::DocumentTab* MakeDocumentTab(
    app::WindowDialogs& dialogs, const std::function<seal::RoundSealSettings()>& roundSeal,
    const std::function<const seal::SquareSealComposer&()>& squareSeal, QWidget* parent) {
  return new app::DocumentStampTab(
      dialogs, [roundSeal] { return app::RoundStampSeal(roundSeal()); },
      [squareSeal] { return app::SquareStampSeal(squareSeal()); }, parent);
}

}  // namespace

const PdfFeatures& PdfFeaturesOfThisBuild() {
  static const PdfFeatures features = [] {
    // The window words the errors of these features once it is handed them: it does not link
    // the layers that raise them.
    AddDocumentErrorWordings();
    return PdfFeatures{cli::RunStamp,   cli::RunVerify, cli::RunExtend, app::RunPagePreviewIfAsked,
                       MakeDocumentTab, PdfPagePicture};
  }();
  return features;
}

}  // namespace sealmaker::pdf
