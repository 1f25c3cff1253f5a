// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/document_error.h"
#include "sign/sign_error.h"

// The window's Chinese wording of the document and signing errors. They live with the PDF
// module, since the window does not link the layers whose codes they word; each is declared in
// its code's namespace, where app::WordedAs finds it.
namespace sealmaker::document {

// The Chinese wording of `code` (UTF-8), with the placeholders of its English text.
const char* ChineseWording(DocumentErrorCode code);

}  // namespace sealmaker::document

namespace sealmaker::sign {

// The Chinese wording of `code` (UTF-8), with the placeholders of its English text.
const char* ChineseWording(SignErrorCode code);

}  // namespace sealmaker::sign

namespace sealmaker::pdf {

// Adds the wordings of the document and signing errors to those the window's messages use
// (app::WindowErrorText): each message is the Chinese wording, then the English text the command
// line prints, for whoever needs the detail. Adding them again does nothing.
void AddDocumentErrorWordings();

}  // namespace sealmaker::pdf
