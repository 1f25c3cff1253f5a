// SPDX-License-Identifier: GPL-3.0-or-later
#include "sign/document_timestamp.h"

#include "sign/timestamp_token.h"

namespace sealmaker::sign {

// Gets every result from one ReadTimestampToken call and copies the facts over, so the flags and
// the problem text describe the same reading of the token.
DocumentTimestampCheck VerifyDocumentTimestamp(const QByteArray& token,
                                               const SignedContent& content,
                                               const QList<QByteArray>& trusted) {
  const TimestampTokenFacts facts = ReadTimestampToken(token, content, trusted);
  DocumentTimestampCheck check;
  check.time = facts.time;
  check.serverName = facts.serverName;
  check.imprintMatches = facts.imprintMatches;
  check.signatureIntact = facts.signatureIntact;
  check.serverTrusted = facts.signerTrusted;
  // The last argument says whether trusted certificates were given, so that an unknown server is a
  // problem only then.
  check.problem = TimestampProblem(facts, QStringLiteral("its imprint is not of the signed bytes"),
                                   !trusted.isEmpty());
  return check;
}

}  // namespace sealmaker::sign
