// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// OCSP requests for a certificate and what a response says of it. Inside the sign library
// only: this speaks OpenSSL.

#include <openssl/ocsp.h>

#include <QByteArray>
#include <memory>

#include "sign/openssl_handles.h"
#include "sign/revocation_finding.h"

namespace sealmaker::sign {

using OcspRequest = std::unique_ptr<OCSP_REQUEST, OpenSslFree<OCSP_REQUEST_free>>;

// A request for the status of `certificate`, issued by `issuer`, with a fresh nonce: its
// certificate identifier is of SHA-1, which every responder answers. Null when it cannot be made.
OcspRequest MakeOcspRequest(X509* certificate, X509* issuer);

// What the DER OCSP response `der` says of `certificate` at `time`. It counts only when it
// answers successfully, is signed by `issuer` or by a responder `issuer` delegated OCSP signing
// to (the responder's certificate found in the response or among `others`, valid when it
// answered), names `certificate`, and was current at `time` (see RevocationTime); with
// `request`, its nonce, when it has one, must be the request's.
RevocationFinding CheckOcspResponse(const QByteArray& der, X509* certificate, X509* issuer,
                                    STACK_OF(X509) * others, const RevocationTime& time,
                                    OCSP_REQUEST* request = nullptr);

// Whether `der` is an OCSP response at all, of any status.
bool IsOcspResponse(const QByteArray& der);

}  // namespace sealmaker::sign
