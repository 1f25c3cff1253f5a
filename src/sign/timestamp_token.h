// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>

namespace sealmaker::sign {

// What an RFC 3161 timestamp token says, and whether it holds.
struct TimestampTokenFacts {
  QDateTime time;                // genTime, UTC
  bool signatureIntact = false;  // the token's own signature verifies over its content
  bool imprintMatches = false;   // its message imprint is the hash of the stamped data
  QByteArray nonceDer;           // the nonce as a DER INTEGER; empty when the token has none
  // Its signer certificate chains to one of the trusted certificates given, at genTime, and may
  // stamp times (extendedKeyUsage timeStamping, critical).
  bool signerTrusted = false;
};

// Reads `token` (DER of the CMS ContentInfo a server returns) against `stampedData`, the bytes
// it should stamp (a signature value). The token's signature is checked with the certificate it
// carries, and that certificate against `trusted` (DER certificates; none: not trusted). Fails
// (SignError) when `token` is not a signed timestamp token.
TimestampTokenFacts ReadTimestampToken(const QByteArray& token, const QByteArray& stampedData,
                                       const QList<QByteArray>& trusted = {});

}  // namespace sealmaker::sign
