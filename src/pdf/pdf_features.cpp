// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdf/pdf_features.h"

#include "app/document_stamp_tab.h"
#include "app/page_preview.h"
#include "cli/stamp_command.h"
#include "cli/verify_command.h"
#include "seal/round/round_seal_settings.h"
#include "seal/square/square_seal_composer.h"

namespace sealmaker::pdf {
namespace {

// Gathers the PDF commands, the page preview and the document tab's factory into one table of
// function pointers, which callers reach through PdfFeaturesOfThisBuild.
app::DocumentTab* MakeDocumentTab(app::WindowDialogs& dialogs,
                                  std::function<seal::RoundSealSettings()> roundSeal,
                                  std::function<const seal::SquareSealComposer&()> squareSeal,
                                  QWidget* parent) {
  // The lambdas own copies of the two getters and call them at each request, not here.
  return new app::DocumentStampTab(
      dialogs, [roundSeal] { return app::RoundStampSeal(roundSeal()); },
      [squareSeal] { return app::SquareStampSeal(squareSeal()); }, parent);
}

}  // namespace

const PdfFeatures& PdfFeaturesOfThisBuild() {
  // Built once, on the first call; the initialisers must follow the field order of PdfFeatures.
  static const PdfFeatures features{cli::RunStamp, cli::RunVerify, app::RunPagePreviewIfAsked,
                                    MakeDocumentTab};
  return features;
}

}  // namespace sealmaker::pdf
