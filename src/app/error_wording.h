// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <exception>
#include <optional>

#include "text/csv_reader.h"

// The window's one table of error wordings: for every code of every layer whose errors the
// window can meet, its Chinese text, where %1, %2, ... stand for the error's values as in the
// code's English text. The window never reads an error's English text to word it.
namespace sealmaker::app {

// The Chinese wording of a code (UTF-8), one function for each layer's codes; every code has
// one (a switch without default, so that a new code without wording does not build).
const char* ChineseWording(text::CsvErrorCode code);

// `error` in its code's Chinese wording with its values, when it is an error of `Error`'s layer
// (a CodedErrorOf<Code> with a ChineseWording(Code) in reach).
template <typename Error>
std::optional<QString> WordedAs(const std::exception& error) {
  const auto* coded = dynamic_cast<const Error*>(&error);
  if (coded == nullptr) return std::nullopt;
  return FillPlaceholders(QString::fromUtf8(ChineseWording(coded->ErrorCode())), coded->Values());
}

// The wording of the layers the window does not link (the PDF module's document and signing
// errors): a function that words an error of its layers and gives nothing for any other.
using LayerWording = std::optional<QString> (*)(const std::exception& error);

// Adds `wording` to those WindowErrorText asks; the PDF module adds its own when it is loaded.
void AddLayerWording(LayerWording wording);

// The text the window shows for `error`: a coded error in its code's Chinese wording with its
// values, followed by its cause's, if any; any other error (a fault of the program, a library's
// own) as its what() says.
QString WindowErrorText(const std::exception& error);

}  // namespace sealmaker::app
