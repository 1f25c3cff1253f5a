// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <exception>

#include "text/csv_reader.h"

// The window's one table of error wordings: for every code of every layer whose errors the
// window can meet, its Chinese text, where %1, %2, ... stand for the error's values as in the
// code's English text. The window never reads an error's English text to word it.
namespace sealmaker::app {

// The Chinese wording of a code (UTF-8), one function for each layer's codes; every code has
// one (a switch without default, so that a new code without wording does not build).
const char* ChineseWording(text::CsvErrorCode code);

// The text the window shows for `error`: a coded error in its code's Chinese wording with its
// values, followed by its cause's, if any; any other error (a fault of the program, a library's
// own) as its what() says.
QString WindowErrorText(const std::exception& error);

}  // namespace sealmaker::app
