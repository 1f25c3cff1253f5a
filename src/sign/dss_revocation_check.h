// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "sign/revocation_collector.h"

namespace sealmaker::sign {

// Whether the validation data a document holds shows a signature's certificates unrevoked.
enum class RevocationState {
  kNotChecked,  // the document holds no validation data (/DSS)
  kGood,        // each certificate of the signer's chain but its root is shown good at the time
  kRevoked,     // one of them was revoked at or before the time
  kIncomplete,  // one of them has no usable data: see RevocationCheck::detail
};

struct RevocationCheck {
  RevocationState state = RevocationState::kNotChecked;
  QDateTime at;      // the time the certificates were checked at (UTC)
  QString detail;    // English: which certificate is revoked or lacks data, and why
  int ocspUsed = 0;  // certificates an OCSP response speaks for
  int crlUsed = 0;   // certificates a CRL speaks for
};

// Checks the certificates of the CMS signature `cms` (its signer and the issuers up to a
// self-issued root, found among the signature's and the /DSS's certificates) against the OCSP
// responses and CRLs of `dss`, at `at`, the signing time: an OCSP response counts when its
// issuer or a responder the issuer named signed it for that certificate, and it says good at
// that time; a CRL when it is the issuer's, current then (or issued after), and does not list
// the certificate as revoked by then. With no data at all in `dss`, nothing is checked.
RevocationCheck CheckRevocationInDss(const QByteArray& cms, const DssContents& dss,
                                     const QDateTime& at);

}  // namespace sealmaker::sign
