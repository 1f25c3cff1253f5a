// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace sealmaker::document {

// Makes the RFC 3161 token (DER) over the bytes a document timestamp covers.
using TimestampMaker = std::function<QByteArray(const QByteArray& coveredBytes)>;

// `pdf` (named `name` in messages) with a revision appended that holds a document timestamp:
// a signature field of its own, with an invisible widget on the first page, whose value is
// /Type /DocTimeStamp /SubFilter /ETSI.RFC3161 and whose /Contents is `stamp`'s token over
// every byte of the result but the token itself. `roomBytes` are reserved for the token.
// Throws DocumentError as AppendablePdf does, and kSignatureBeyondRoom for a token larger than
// the room; whatever `stamp` throws passes through.
QByteArray AppendDocumentTimestamp(const QByteArray& pdf, const QString& name, qsizetype roomBytes,
                                   const TimestampMaker& stamp);

}  // namespace sealmaker::document
