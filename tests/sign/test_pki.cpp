// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_pki.h"

#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509v3.h>

#include <stdexcept>

namespace sealmaker::sign::testing {
namespace {

// Makes the keys, certificates, PKCS#12 files and revocation lists that the tests use, all in
// memory with OpenSSL. MakeIdentity is the base: it generates a key, fills in a certificate and
// signs it with the issuer's key or its own. Pki() calls it once for a fixed set, each authority
// before what it signs, and the remaining functions encode the results as DER or PEM. OpenSSL
// failures that are checked here end in a std::runtime_error naming the step.
void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test PKI: ") + what);
}

// A failed generation yields a null handle, which MakeIdentity turns into an exception.
PrivateKey MakeKey(TestKey kind) {
  switch (kind) {
    case TestKey::kRsa2048:
      // The size must be a std::size_t: the function takes variable arguments and reads that type,
      // so a plain int would not be converted.
      return PrivateKey(EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", std::size_t{2048}));
    case TestKey::kRsa1024:
      return PrivateKey(EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", std::size_t{1024}));
    case TestKey::kEcP256:
      return PrivateKey(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    case TestKey::kEcP384:
      return PrivateKey(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-384"));
    case TestKey::kEd25519:
      return PrivateKey(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
  }
  return nullptr;
}

void AddExtension(X509* certificate, X509* issuer, int nid, const char* value) {
  // No value means no extension at all, not an empty one. This is how a request with keyUsage ""
  // gets a certificate whose key is unrestricted.
  if (value == nullptr || *value == '\0') return;
  X509V3_CTX context;
  // The context supplies the certificates that a value may refer to: "hash" for the subject key
  // identifier is computed from the subject's public key, so that key must be set before.
  X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  // The certificate takes a copy of the extension, so the original is still freed below; -1
  // appends it after those already there.
  Check(extension != nullptr && X509_add_ext(certificate, extension, -1) == 1, "extension");
  X509_EXTENSION_free(extension);
}

void SetName(X509_NAME* name, const CertificateRequest& request) {
  const auto add = [name](const char* field, const QString& text) {
    // An empty field is left out of the name instead of being added as an empty entry.
    if (text.isEmpty()) return;
    const QByteArray utf8 = text.toUtf8();
    // The first -1 makes OpenSSL measure the text up to its terminating zero, which QByteArray
    // provides; the second appends the entry, and the 0 gives it a set of its own.
    Check(X509_NAME_add_entry_by_txt(name, field, MBSTRING_UTF8,
                                     reinterpret_cast<const unsigned char*>(utf8.constData()), -1,
                                     -1, 0) == 1,
          "name");
  };
  add("O", request.organization);
  add("CN", request.commonName);
}

}  // namespace

TestIdentity MakeIdentity(const CertificateRequest& request, const TestIdentity* issuer) {
  // Counts across all calls, so the first certificate gets 1001 and no two share a number. A
  // revocation list names certificates by serial number, so a repeated one would revoke both under
  // the same issuer.
  static long serial = 1000;
  TestIdentity made{MakeKey(request.key), Certificate(X509_new())};
  X509* certificate = made.certificate.get();
  Check(made.key != nullptr && certificate != nullptr, "key");
  // Without an issuer the certificate stands in for its own issuer and is signed with its own key,
  // which makes it self-signed.
  X509* issuerCertificate = issuer != nullptr ? issuer->certificate.get() : certificate;
  EVP_PKEY* issuerKey = issuer != nullptr ? issuer->key.get() : made.key.get();
  constexpr long kDay = 24 * 60 * 60;
  // Times are offsets in seconds from now, negative for the past: validFromDays -400 gives
  // -34,560,000. Even 3650 days, 315,360,000 seconds, fits a 32-bit long.
  Check(X509_set_version(certificate, X509_VERSION_3) == 1 &&
            ASN1_INTEGER_set(X509_get_serialNumber(certificate), ++serial) == 1 &&
            X509_gmtime_adj(X509_getm_notBefore(certificate), request.validFromDays * kDay) &&
            X509_gmtime_adj(X509_getm_notAfter(certificate), request.validToDays * kDay) &&
            X509_set_pubkey(certificate, made.key.get()) == 1,
        "fields");
  // The subject must be set before the issuer, because a self-signed certificate copies its issuer
  // name from this very subject.
  SetName(X509_get_subject_name(certificate), request);
  Check(X509_set_issuer_name(certificate, X509_get_subject_name(issuerCertificate)) == 1, "issuer");
  AddExtension(certificate, issuerCertificate, NID_basic_constraints,
               request.authority ? "critical,CA:TRUE" : "CA:FALSE");
  AddExtension(certificate, issuerCertificate, NID_key_usage, request.keyUsage);
  AddExtension(certificate, issuerCertificate, NID_ext_key_usage, request.extendedKeyUsage);
  AddExtension(certificate, issuerCertificate, NID_subject_key_identifier, "hash");
  if (!request.ocspUrl.isEmpty()) {
    // The joined text is a temporary that lives until the call ends, so the pointer into it stays
    // valid while OpenSSL parses it.
    AddExtension(certificate, issuerCertificate, NID_info_access,
                 ("OCSP;URI:" + request.ocspUrl.toUtf8()).constData());
  }
  if (!request.crlUrl.isEmpty()) {
    AddExtension(certificate, issuerCertificate, NID_crl_distribution_points,
                 ("URI:" + request.crlUrl.toUtf8()).constData());
  }
  // Ed25519 signs without a separate digest.
  const EVP_MD* digest =
      EVP_PKEY_get_base_id(issuerKey) == EVP_PKEY_ED25519 ? nullptr : EVP_sha256();
  // Signing comes last, since a field changed afterwards would no longer match the signature. The
  // result is the signature's length, hence the test for more than zero.
  Check(X509_sign(certificate, issuerKey, digest) > 0, "sign");
  return made;
}

// A null key or certificate is allowed and gives a file without it, which the refusal tests rely
// on.
QByteArray MakePkcs12(EVP_PKEY* key, X509* certificate, const QList<X509*>& others,
                      const char* password) {
  Certificates chain(sk_X509_new_null());
  for (X509* other : others)
    sk_X509_push(chain.get(), other);  // borrowed, freed by the caller
  // The zeros leave the encryption and iteration counts to OpenSSL's defaults.
  PKCS12* p12 =
      PKCS12_create(password, "test signer", key, certificate, chain.get(), 0, 0, 0, 0, 0);
  // Frees the stack but not the certificates in it, which still belong to the caller. Releasing
  // the handle first keeps its own cleanup from running, and doing this before the check leaves
  // nothing behind if that throws.
  sk_X509_free(chain.release());
  Check(p12 != nullptr, "PKCS#12");
  QByteArray der = ToDer(i2d_PKCS12, p12);
  PKCS12_free(p12);
  return der;
}

QByteArray MakeCrl(const TestIdentity& issuer, const QList<X509*>& revoked, int nextUpdateDays) {
  using Crl = std::unique_ptr<X509_CRL, OpenSslFree<X509_CRL_free>>;
  const Crl crl(X509_CRL_new());
  constexpr long kDay = 24 * 60 * 60;
  // An expired list was issued a week before it expired.
  const AsnTime last(
      X509_gmtime_adj(nullptr, nextUpdateDays < 0 ? (nextUpdateDays - 7) * kDay : -60));
  // With nextUpdateDays 7 the list was issued a minute ago and runs for a week; with -1 it was
  // issued eight days ago and ran out yesterday.
  const AsnTime next(X509_gmtime_adj(nullptr, nextUpdateDays * kDay));
  // Version numbers are stored one lower, so 1 means a version 2 list. The set1 calls copy the
  // times, and the handles go on owning theirs.
  Check(crl != nullptr && X509_CRL_set_version(crl.get(), 1) == 1 &&
            X509_CRL_set_issuer_name(crl.get(), X509_get_subject_name(issuer.certificate.get())) ==
                1 &&
            X509_CRL_set1_lastUpdate(crl.get(), last.get()) == 1 &&
            X509_CRL_set1_nextUpdate(crl.get(), next.get()) == 1,
        "CRL fields");
  for (X509* certificate : revoked) {
    X509_REVOKED* entry = X509_REVOKED_new();
    const AsnTime when(X509_gmtime_adj(nullptr, -60 * 60));
    // The serial number is copied, while the last call hands the entry itself to the list, so it
    // is not freed here.
    Check(entry != nullptr &&
              X509_REVOKED_set_serialNumber(entry, X509_get_serialNumber(certificate)) == 1 &&
              X509_REVOKED_set_revocationDate(entry, when.get()) == 1 &&
              X509_CRL_add0_revoked(crl.get(), entry) == 1,
          "CRL entry");
  }
  // Sorting changes the order of the entries and so must precede the signature over them. The
  // fixed SHA-256 digest rules out an Ed25519 issuer, which MakeIdentity does allow for.
  Check(
      X509_CRL_sort(crl.get()) == 1 && X509_CRL_sign(crl.get(), issuer.key.get(), EVP_sha256()) > 0,
      "CRL signature");
  return ToDer(i2d_X509_CRL, crl.get());
}

QByteArray CertificatePem(X509* certificate) {
  const Bio out(BIO_new(BIO_s_mem()));
  Check(PEM_write_bio_X509(out.get(), certificate) == 1, "PEM");
  char* data = nullptr;
  const long size = BIO_get_mem_data(out.get(), &data);
  // The bytes belong to the memory BIO, so they are copied before it is freed on return.
  return QByteArray(data, static_cast<qsizetype>(size));
}

QByteArray CertificateDer(X509* certificate) {
  return ToDer(i2d_X509, certificate);
}

QByteArray KeyPem(EVP_PKEY* key) {
  const Bio out(BIO_new(BIO_s_mem()));
  // No cipher is given, so the key is written unencrypted and the openssl command can read it
  // without a password.
  Check(PEM_write_bio_PrivateKey(out.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1,
        "key");
  char* data = nullptr;
  const long size = BIO_get_mem_data(out.get(), &data);
  return QByteArray(data, static_cast<qsizetype>(size));
}

// Built on the first call and shared from then on, so tests in one process see the same keys and
// certificates and pay for generating them once. If building throws, the next call tries again.
const TestPki& Pki() {
  static const TestPki pki = [] {
    TestPki made;
    made.ca = MakeIdentity({.commonName = QStringLiteral("Sealmaker Test CA"),
                            .organization = QStringLiteral("Sealmaker Tests"),
                            .validFromDays = -30,
                            .validToDays = 3650,
                            .keyUsage = "critical,keyCertSign,cRLSign",
                            .authority = true});
    made.signer = MakeIdentity({.commonName = QStringLiteral("张三"),
                                .organization = QStringLiteral("澄岫岚垣网络科技有限责任公司")},
                               &made.ca);
    // Time-stamping requires this extended key usage to be critical and the only one.
    made.tsa = MakeIdentity({.commonName = QStringLiteral("Sealmaker Test TSA"),
                             .keyUsage = "critical,digitalSignature",
                             .extendedKeyUsage = "critical,timeStamping"},
                            &made.ca);
    // Self-signed and unrelated to `ca`, so nothing issued under it chains to the test CA.
    made.strangerCa = MakeIdentity({.commonName = QStringLiteral("Made-up Root CA"),
                                    .validFromDays = -30,
                                    .validToDays = 3650,
                                    .keyUsage = "critical,keyCertSign,cRLSign",
                                    .authority = true});
    // Valid from 3650 days back, whereas its issuer starts only 30 days back: for a time in
    // between, the certificate is valid and its CA is not yet.
    made.strangerTsa = MakeIdentity({.commonName = QStringLiteral("Made-up TSA"),
                                     .validFromDays = -3650,
                                     .keyUsage = "critical,digitalSignature",
                                     .extendedKeyUsage = "critical,timeStamping"},
                                    &made.strangerCa);
    return made;
  }();
  return pki;
}

}  // namespace sealmaker::sign::testing
