// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <functional>

namespace sealmaker::sign {

// Takes the next piece of the bytes a signature covers.
using ContentSink = std::function<void(QByteArrayView)>;

// The bytes a signature covers, handed to a sink in order and in any number of pieces: a PDF
// signature covers two byte ranges of the file, around the space its own value fills, and a
// large document need not be joined in memory to be signed or checked.
using SignedContent = std::function<void(const ContentSink&)>;

// Content of one piece, for data already in memory. `bytes` must outlive the content.
SignedContent ContentOf(const QByteArray& bytes);

// The SHA-256 of `content` (32 bytes).
QByteArray Sha256Of(const SignedContent& content);

}  // namespace sealmaker::sign
