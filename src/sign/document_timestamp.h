// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include "sign/signed_content.h"

namespace sealmaker::sign {

// What a document timestamp (a PDF signature of SubFilter ETSI.RFC3161) says and whether it
// holds. Its value is a bare RFC 3161 token whose imprint is the hash of the signed bytes, not a
// CMS signature of the document: a server, not a person, vouches that the bytes existed then.
struct DocumentTimestampCheck {
  QDateTime time;                // genTime (UTC) as the token says
  QString serverName;            // the server's commonName, else its organizationName; may be empty
  bool imprintMatches = false;   // the imprint is the hash of the signed bytes
  bool signatureIntact = false;  // the token's own signature verifies
  // The server chains to one of the trusted certificates given, at genTime, and may stamp times.
  bool serverTrusted = false;
  // Why it does not hold, in English, or empty when it does (see TimestampProblem).
  QString problem;

  bool Intact() const { return imprintMatches && signatureIntact; }
};

// Checks `token` (the /Contents of a document timestamp; the zeros that pad it are ignored)
// against `content`, its byte ranges' bytes, and `trusted` (DER certificates, see
// ReadTrustedCertificates); with trusted certificates given, a server that does not chain to one
// is a problem. Fails (SignError) only when `token` is not a signed timestamp token.
DocumentTimestampCheck VerifyDocumentTimestamp(const QByteArray& token,
                                               const SignedContent& content,
                                               const QList<QByteArray>& trusted = {});

}  // namespace sealmaker::sign
