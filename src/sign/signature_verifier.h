// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include "sign/baseline_level.h"
#include "sign/signed_content.h"

namespace sealmaker::sign {

// What a detached CMS signature says and whether it holds.
struct SignatureCheck {
  QString signerCommonName;    // from the signer certificate's subject; may be empty
  QString signerOrganization;  // likewise
  QByteArray signerCertificateDer;
  QDateTime signingTime;  // the signing-time attribute, when there is one (UTC); else invalid

  // The message-digest attribute is the digest of the content (when the signature has no signed
  // attributes, the signature over the content's digest decides both).
  bool digestMatches = false;
  // The signature value verifies over the signed attributes with the signer's public key.
  bool signatureVerifies = false;
  bool Intact() const { return digestMatches && signatureVerifies; }

  // The ESS signing-certificate-v2 attribute is present and names the signer certificate.
  bool signingCertificateV2 = false;

  bool hasTimestamp = false;  // a signature-time-stamp token is attached
  QDateTime timestampTime;    // its genTime (UTC) as the token says, when it can be read
  // The token's imprint is the hash of this signature's value, and the token's own signature
  // verifies with the certificate it carries.
  bool timestampImprintMatches = false;
  bool timestampIntact = false;
  // The token's signer chains to a trusted certificate at genTime and may stamp times.
  bool timestampTrusted = false;
  // Why the attached token does not hold, in English ("its own signature does not verify"):
  // anyone can make a token with any time, so only one that is intact, over this signature's
  // value and, when trusted certificates are given, from a trusted server, proves a time. Empty
  // when there is no token or it holds.
  QString timestampProblem;
  bool TimestampHolds() const { return hasTimestamp && timestampProblem.isEmpty(); }

  // The signer certificate chains, through the signature's certificates, to one of the trusted
  // certificates given: at the timestamp's time when a timestamp that holds is attached (a
  // certificate that has expired since still counts), otherwise now. `chainProblem` says why
  // not, in English.
  bool chainTrusted = false;
  QString chainProblem;

  BaselineLevel level = BaselineLevel::kNone;
};

// Checks `cms` (DER of a CMS SignedData with one signer, detached) against `content`, the bytes
// it should cover, and `trusted` (DER certificates, see ReadTrustedCertificates), which anchor
// both the signer's chain and the timestamp server's. What does not hold is reported in the
// result; only a `cms` that is not such a signature (not DER of a SignedData, not exactly one
// signer, the signer certificate not carried, a digest algorithm OpenSSL does not know) is a
// SignError.
SignatureCheck VerifySignature(const QByteArray& cms, const SignedContent& content,
                               const QList<QByteArray>& trusted = {});

// The certificates of the PEM file `fileName` (one or more), as DER. Fails (SignError naming the
// file) when it cannot be read, is larger than 1 MB or holds no certificate.
QList<QByteArray> ReadTrustedCertificates(const QString& fileName);

}  // namespace sealmaker::sign
