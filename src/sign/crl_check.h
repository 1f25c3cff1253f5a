// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a certificate revocation list says of a certificate. Inside the sign library only: this
// speaks OpenSSL.

#include <openssl/x509.h>

#include <QByteArray>
#include <memory>

#include "sign/openssl_handles.h"
#include "sign/revocation_finding.h"

namespace sealmaker::sign {

using Crl = std::unique_ptr<X509_CRL, OpenSslFree<X509_CRL_free>>;

// The CRL in `bytes`, DER or PEM; null when it is not one.
Crl ParseCrl(const QByteArray& bytes);

// What `crl` says of `certificate` at `time`. It counts only when it is `issuer`'s (its name,
// and its signature verifies with the issuer's key) and was current at `time` (see
// RevocationTime); a certificate it does not list is good.
RevocationFinding CheckCrl(X509_CRL* crl, X509* certificate, X509* issuer,
                           const RevocationTime& time);

}  // namespace sealmaker::sign
