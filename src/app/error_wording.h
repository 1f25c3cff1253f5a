// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <exception>
#include <optional>

#include "gfx/gfx_error.h"
#include "pdf/pdf_features.h"
#include "picture/picture_error.h"
#include "scan/scan_error.h"
#include "seal/export/seal_export.h"
#include "seal/round/round_seal_renderer.h"
#include "seal/square/square_seal_composer.h"
#include "template/setting_error.h"
#include "template/template_error.h"
#include "template/template_keeping.h"
#include "text/cp936.h"
#include "text/csv_reader.h"
#include "text/setting_text_error.h"

// The window's one table of error wordings: for every code of every layer whose errors the
// window can meet, its Chinese text, where %1, %2, ... stand for the error's values as in the
// code's English text. The window never reads an error's English text to word it.
namespace sealmaker::app {

// The Chinese wording of a code (UTF-8), one function for each layer's codes; every code has
// one (a switch without default, so that a new code without wording does not build).
const char* ChineseWording(text::CsvErrorCode code);
const char* ChineseWording(text::SettingTextErrorCode code);
const char* ChineseWording(text::Cp936ErrorCode code);
const char* ChineseWording(gfx::GfxErrorCode code);
const char* ChineseWording(picture::PictureErrorCode code);
const char* ChineseWording(seal::RenderErrorCode code);
const char* ChineseWording(seal::SquareSealErrorCode code);
const char* ChineseWording(seal::ExportErrorCode code);
const char* ChineseWording(templates::SettingErrorCode code);
const char* ChineseWording(templates::TemplateErrorCode code);
const char* ChineseWording(templates::TemplateKeepErrorCode code);
const char* ChineseWording(pdf::PdfUnavailableCode code);
const char* ChineseWording(scan::ScanErrorCode code);

// The values of `error` as its Chinese wording shows them: as they stand, except where a value
// is itself to be worded (a setting's key shown by its caption, "round" as 圆形章, the text of
// a cause as the cause's Chinese wording).
template <typename Error>
QStringList ChineseValues(const Error& error) {
  return error.Values();
}
QStringList ChineseValues(const text::SettingTextError& error);
QStringList ChineseValues(const templates::SettingError& error);
QStringList ChineseValues(const templates::TemplateError& error);
QStringList ChineseValues(const templates::TemplateKeepError& error);

// Whether the window shows an error's cause after its wording. A template's wording places its
// cause itself where it shows one (a line's refused value), or shows none: the seal maker's
// "打开模板失败，与此界面不匹配！" stands alone, its reason is for the command line.
template <typename Code>
constexpr bool ShowsCauseAfter(Code) {
  return true;
}
constexpr bool ShowsCauseAfter(templates::TemplateErrorCode) {
  return false;
}

QString WindowErrorText(const std::exception& error);

// `error` in its code's Chinese wording with its values, followed by its cause's wording, if
// any, when it is an error of `Error`'s layer (a CodedErrorOf<Code> with a ChineseWording(Code)
// in reach).
template <typename Error>
std::optional<QString> WordedAs(const std::exception& error) {
  const auto* coded = dynamic_cast<const Error*>(&error);
  if (coded == nullptr) return std::nullopt;
  QString text = FillPlaceholders(QString::fromUtf8(ChineseWording(coded->ErrorCode())),
                                  ChineseValues(*coded));
  if (const CodedError* cause = coded->Cause();
      cause != nullptr && ShowsCauseAfter(coded->ErrorCode())) {
    text += QStringLiteral("：") + WindowErrorText(*cause);
  }
  return text;
}

// The wording of the layers the window does not link (the PDF module's document and signing
// errors): a function that words an error of its layers and gives nothing for any other.
using LayerWording = std::optional<QString> (*)(const std::exception& error);

// Adds `wording` to those WindowErrorText asks; the PDF module adds its own when it is loaded.
void AddLayerWording(LayerWording wording);

// The text the window shows for `error`: a coded error in its code's Chinese wording with its
// values (and its cause's, see WordedAs); any other error (a fault of the program, a library's
// own) as its what() says.
QString WindowErrorText(const std::exception& error);

}  // namespace sealmaker::app
