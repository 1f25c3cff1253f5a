// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include "pdf/sign_options.h"

namespace sealmaker::cli {

// What keeps a document's signatures checkable for years, beyond the signatures themselves.
struct LongTermRequest {
  SignatureLevel level = SignatureLevel::kLt;  // kLt or kLta; below, nothing is added
  QString timestampServer;                     // for kLta's document timestamp
  QStringList ocspResponseFiles;               // given for offline signing
  QStringList crlFiles;
  QStringList chainFiles;  // PEM certificates that complete the signers' chains
};

// The signed document `pdf` (named `name` in messages) with, for B-LT and B-LTA, an update
// holding the validation data of every signature and document timestamp (sign::
// CollectValidationData), and for B-LTA a document timestamp from the server after it. Throws
// the signing layer's or the document's error; then nothing is to be written.
QByteArray AddLongTermData(const QByteArray& pdf, const QString& name,
                           const LongTermRequest& request);

// `sealmaker extend IN.pdf --level B-LT|B-LTA [--tsa URL] [--chain CA.pem]...
// [--ocsp-response FILE]... [--crl FILE]... -o OUT.pdf`: adds the validation data, and the document
// timestamp, to a document signed earlier, by this program or another.
int RunExtend(const QStringList& arguments, QTextStream& out, QTextStream& err);

}  // namespace sealmaker::cli
