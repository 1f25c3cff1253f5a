// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <chrono>

namespace sealmaker::sign {

// What a document's /DSS holds so that its signatures stay checkable once their certificates
// expire and their authorities' responders are gone: DER certificates, OCSP responses and CRLs.
struct DssContents {
  QList<QByteArray> certificates;
  QList<QByteArray> ocspResponses;
  QList<QByteArray> crls;
};

// Where the revocation data comes from: files given for offline signing, checked and used
// first, and otherwise the responders and distribution points the certificates name.
struct RevocationOptions {
  QList<QByteArray> ocspResponses;  // DER OCSP responses
  QList<QByteArray> crls;           // DER CRLs
  // DER certificates that complete the signers' chains where the signatures leave them short:
  // many signing programs leave out the root, whose key names the issuer in an OCSP request.
  QList<QByteArray> certificates;
  // How long each server has to answer.
  std::chrono::milliseconds timeout{30'000};
};

// The validation data of `signatureValues` (the CMS signatures of a document and the tokens of
// its document timestamps; what is not a CMS SignedData is passed over): every certificate of
// the signers' and their timestamp servers' chains, up to a self-issued root, and for each
// certificate but the root an OCSP response or a CRL of its issuer that says it is good now.
// Given data that speaks for a certificate is used first; else its OCSP responder is asked, else
// its CRL distribution point (http only). All data is checked before it is returned: an OCSP
// response signed by the issuer or its delegated responder for that certificate, or the issuer's
// current CRL. Throws SignError naming the certificate when it is revoked (kCertificateRevoked),
// when its issuer is not carried, when nothing can speak for it, and when a server cannot be
// reached or sends what cannot be used. Runs a local event loop for the servers it asks.
DssContents CollectValidationData(const QList<QByteArray>& signatureValues,
                                  const RevocationOptions& options);

// The OCSP response in the file `fileName` (DER, or PEM "OCSP RESPONSE"), or the CRL (DER or
// PEM), as DER. Throws SignError naming the file when it cannot be read, is larger than
// kMaxRevocationReplyBytes or is not of its kind.
QByteArray ReadOcspResponseFile(const QString& fileName);
QByteArray ReadCrlFile(const QString& fileName);

}  // namespace sealmaker::sign
