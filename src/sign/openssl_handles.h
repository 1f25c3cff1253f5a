// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Owning handles for the OpenSSL objects the signing library uses, and the helpers the whole
// library shares. Inside the sign library only: the public headers speak Qt and std types.

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/ts.h>
#include <openssl/x509.h>

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>

namespace sealmaker::sign {

template <auto FreeFunction>
struct OpenSslFree {
  template <typename T>
  void operator()(T* p) const {
    FreeFunction(p);
  }
};

using AsnInteger = std::unique_ptr<ASN1_INTEGER, OpenSslFree<ASN1_INTEGER_free>>;
using AsnString = std::unique_ptr<ASN1_STRING, OpenSslFree<ASN1_STRING_free>>;
using AsnTime = std::unique_ptr<ASN1_TIME, OpenSslFree<ASN1_TIME_free>>;
using Bio = std::unique_ptr<BIO, OpenSslFree<BIO_free_all>>;
using Cms = std::unique_ptr<CMS_ContentInfo, OpenSslFree<CMS_ContentInfo_free>>;
using Certificate = std::unique_ptr<X509, OpenSslFree<X509_free>>;
using CertificateStore = std::unique_ptr<X509_STORE, OpenSslFree<X509_STORE_free>>;
using CertificateStoreContext = std::unique_ptr<X509_STORE_CTX, OpenSslFree<X509_STORE_CTX_free>>;
using DigestContext = std::unique_ptr<EVP_MD_CTX, OpenSslFree<EVP_MD_CTX_free>>;
using Pkcs12 = std::unique_ptr<PKCS12, OpenSslFree<PKCS12_free>>;
using Pkcs7 = std::unique_ptr<PKCS7, OpenSslFree<PKCS7_free>>;
using PrivateKey = std::unique_ptr<EVP_PKEY, OpenSslFree<EVP_PKEY_free>>;
using TimestampRequest = std::unique_ptr<TS_REQ, OpenSslFree<TS_REQ_free>>;
using TimestampResponse = std::unique_ptr<TS_RESP, OpenSslFree<TS_RESP_free>>;
using TimestampInfo = std::unique_ptr<TS_TST_INFO, OpenSslFree<TS_TST_INFO_free>>;
using MessageImprint = std::unique_ptr<TS_MSG_IMPRINT, OpenSslFree<TS_MSG_IMPRINT_free>>;
using AlgorithmIdentifier = std::unique_ptr<X509_ALGOR, OpenSslFree<X509_ALGOR_free>>;

inline void FreeCertificates(STACK_OF(X509) * certificates) {
  sk_X509_pop_free(certificates, X509_free);
}
using Certificates = std::unique_ptr<STACK_OF(X509), OpenSslFree<FreeCertificates>>;

// The oldest message on OpenSSL's error queue of this thread, for the end of an error text
// ("... (OpenSSL: unsupported)"); empty when the queue is empty. The queue is cleared.
QString TakeOpenSslError();

// Clears the error queue of this thread, so that a later message is not an earlier failure's.
void ClearOpenSslErrors();

// The DER encoding of `object` through its i2d function; empty when it cannot be encoded.
template <typename T>
QByteArray ToDer(int (*i2d)(const T*, unsigned char**), const T* object) {
  const int size = i2d(object, nullptr);
  if (size <= 0) return {};
  QByteArray der(size, Qt::Uninitialized);
  auto* out = reinterpret_cast<unsigned char*>(der.data());
  if (i2d(object, &out) != size) return {};
  return der;
}

// A view of `bytes` as OpenSSL's input pointer.
inline const unsigned char* Bytes(const QByteArray& bytes) {
  return reinterpret_cast<const unsigned char*>(bytes.constData());
}

// An ASN.1 time (UTCTime or GeneralizedTime) as UTC; invalid when it cannot be read.
QDateTime ToDateTime(const ASN1_TIME* time);

// The UTF-8 text of the first `nid` entry (commonName, organizationName) of `name`.
QString NameEntry(const X509_NAME* name, int nid);

// Parses the DER of a certificate; null when it is not one.
Certificate CertificateFromDer(const QByteArray& der);

// A store of the certificates `trusted` (DER) as trust anchors; what is not a certificate is
// left out.
CertificateStore TrustStore(const QList<QByteArray>& trusted);

}  // namespace sealmaker::sign
