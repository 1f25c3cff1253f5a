// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Keys and certificates made at test time, so that no key is ever committed: a small
// certificate authority, signers of the kinds the identity accepts and refuses, and a
// time-stamping authority. Every password here is a test-only one.

#include <QByteArray>
#include <QList>
#include <QString>

#include "sign/openssl_handles.h"

namespace sealmaker::sign::testing {

// The password of every test PKCS#12 file (test-only).
inline constexpr char kTestPassword[] = "test-only p12 password";

enum class TestKey { kRsa2048, kRsa1024, kEcP256, kEcP384, kEd25519 };

struct CertificateRequest {
  QString commonName{};
  QString organization{};
  TestKey key = TestKey::kRsa2048;
  int validFromDays = -1;  // days from now; negative is the past
  int validToDays = 365;
  // Extension values in openssl's configuration syntax, or empty for none.
  const char* keyUsage = "critical,digitalSignature,nonRepudiation";
  const char* extendedKeyUsage = "";
  bool authority = false;  // basicConstraints CA:TRUE
  // Where revocation data is found, or empty for none: an OCSP responder (authority
  // information access) and a CRL distribution point, as http URLs.
  QString ocspUrl{};
  QString crlUrl{};
};

// A private key with its certificate.
struct TestIdentity {
  PrivateKey key;
  Certificate certificate;
};

// Made and signed by `issuer`, or self-signed when `issuer` is null.
TestIdentity MakeIdentity(const CertificateRequest& request, const TestIdentity* issuer = nullptr);

// A PKCS#12 file of `key` (may be null), `certificate` (may be null) and `others`, encrypted with
// OpenSSL 3's defaults (AES-256, PBKDF2, a SHA-256 MAC).
QByteArray MakePkcs12(EVP_PKEY* key, X509* certificate, const QList<X509*>& others,
                      const char* password = kTestPassword);

// A CRL of `issuer` (DER) listing `revoked`, revoked an hour ago, issued a minute ago and
// current for `nextUpdateDays` (negative: it expired that many days ago, a week after it was
// issued).
QByteArray MakeCrl(const TestIdentity& issuer, const QList<X509*>& revoked, int nextUpdateDays = 7);

QByteArray CertificatePem(X509* certificate);
QByteArray CertificateDer(X509* certificate);
QByteArray KeyPem(EVP_PKEY* key);  // unencrypted PKCS#8: for the openssl command only

// The test authorities and signers, made once for the whole test program.
struct TestPki {
  TestIdentity ca;      // RSA-2048, keyCertSign
  TestIdentity signer;  // RSA-2048 signer signed by `ca`, CN and O set
  TestIdentity tsa;     // RSA-2048, extendedKeyUsage critical timeStamping, signed by `ca`
  // A made-up authority and its time-stamping server, which anyone can make: trusted by no test.
  TestIdentity strangerCa;
  TestIdentity strangerTsa;  // as `tsa`, signed by `strangerCa`
};
const TestPki& Pki();

}  // namespace sealmaker::sign::testing
