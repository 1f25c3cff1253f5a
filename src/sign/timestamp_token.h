// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include "sign/signed_content.h"

namespace sealmaker::sign {

// What an RFC 3161 timestamp token says, and whether it holds.
struct TimestampTokenFacts {
  QDateTime time;                // genTime, UTC
  QString serverName;            // the token signer's commonName, else its organizationName
  bool signatureIntact = false;  // the token's own signature verifies over its content
  bool imprintMatches = false;   // its message imprint is the hash of the stamped data
  QByteArray nonceDer;           // the nonce as a DER INTEGER; empty when the token has none
  // Its signer certificate chains to one of the trusted certificates given, at genTime, and may
  // stamp times (extendedKeyUsage timeStamping, critical).
  bool signerTrusted = false;
};

// Reads `token` (DER of the CMS ContentInfo a server returns; bytes after it, such as the zeros
// that pad a PDF's /Contents, are ignored) against `stamped`, the bytes it should stamp (a
// signature value, or the byte ranges of a document timestamp, read in pieces). The token's
// signature is checked with the certificate it carries, and that certificate against `trusted`
// (DER certificates; none: not trusted). Fails (SignError) when `token` is not a signed
// timestamp token.
TimestampTokenFacts ReadTimestampToken(const QByteArray& token, const SignedContent& stamped,
                                       const QList<QByteArray>& trusted = {});

// Why `facts` do not make a timestamp that holds, in English ("its own signature does not
// verify"), or empty when they do: `imprintProblem` is the words for an imprint of other data,
// which depend on what was stamped. With `trustGiven`, the server must also chain to a trusted
// certificate; without, anyone's token holds that is intact and over the right data.
QString TimestampProblem(const TimestampTokenFacts& facts, const QString& imprintProblem,
                         bool trustGiven);

}  // namespace sealmaker::sign
