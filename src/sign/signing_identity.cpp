// SPDX-License-Identifier: GPL-3.0-or-later
#include "sign/signing_identity.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/pkcs12err.h>
#include <openssl/provider.h>
#include <openssl/x509v3.h>

#include <QFile>
#include <cstring>

#include "sign/pkcs11_session.h"
#include "sign/pkcs11_uri.h"
#include "sign/sign_error.h"
#include "sign/signing_keys.h"

namespace sealmaker::sign {
namespace {

constexpr int kMinRsaBits = 2048;

// The literal UTC in the pattern is true only because the time is converted first, whatever zone
// the caller's value was in.
QString UtcText(const QDateTime& time) {
  return time.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm 'UTC'"));
}

// The error of `code` for `fileName`, or of `withReason` when OpenSSL gives a reason.
SignError WithOpenSslReason(SignErrorCode code, SignErrorCode withReason, const QString& fileName) {
  const QString reason = TakeOpenSslError();
  return reason.isEmpty() ? SignError(code, {fileName}) : SignError(withReason, {fileName, reason});
}

Pkcs12 ParsePkcs12Structure(const QByteArray& bytes, const QString& fileName) {
  const unsigned char* in = Bytes(bytes);
  Pkcs12 p12(d2i_PKCS12(nullptr, &in, bytes.size()));
  if (p12 == nullptr) {
    ClearOpenSslErrors();
    throw SignError(SignErrorCode::kNotPkcs12, {fileName});
  }
  return p12;
}

// Checks the password against the file's integrity MAC, which tells a wrong password apart from
// a file that cannot be decrypted. An empty password is tried both as no password and as the
// empty string, as files made by different programs need.
void CheckPassword(PKCS12* p12, const SecretText& password, const QString& fileName) {
  if (!PKCS12_mac_present(p12)) return;  // decryption will tell
  ClearOpenSslErrors();
  const bool opens =
      password.Empty()
          ? PKCS12_verify_mac(p12, nullptr, 0) == 1 || PKCS12_verify_mac(p12, "", 0) == 1
          : PKCS12_verify_mac(p12, password.CString(), static_cast<int>(password.Size())) == 1;
  if (opens) return;
  // A wrong password leaves no error on the queue; a MAC that cannot be computed does.
  if (ERR_peek_error() == 0) {
    throw SignError(SignErrorCode::kWrongPassword, {fileName});
  }
  throw WithOpenSslReason(SignErrorCode::kPasswordUncheckable,
                          SignErrorCode::kPasswordUncheckableOpenSsl, fileName);
}

struct Pkcs12Contents {
  PrivateKey key;
  Certificate certificate;
  Certificates others;
};

// Parses with `password` and moves the results into `contents`, which takes ownership. On failure
// `contents` is left untouched, so the caller can try again with the same object. Success does not
// mean that a key or certificate was found: PKCS12_parse also returns 1 with null pointers for
// what the file lacks, and LoadKeys tests for that.
bool TryParse(PKCS12* p12, const SecretText& password, Pkcs12Contents& contents) {
  EVP_PKEY* key = nullptr;
  X509* certificate = nullptr;
  STACK_OF(X509)* others = nullptr;
  if (PKCS12_parse(p12, password.CString(), &key, &certificate, &others) != 1) return false;
  contents.key.reset(key);
  contents.certificate.reset(certificate);
  // A file with no further certificates may give a null stack; an empty one takes its place, to
  // keep the rule that SigningIdentity::Keys::chain is not null.
  contents.others.reset(others != nullptr ? others : sk_X509_new_null());
  return true;
}

// Files made by older programs and by most certificate authorities' tools encrypt their
// certificates with RC2 or their keys with other algorithms that OpenSSL 3 keeps in its legacy
// provider. It is loaded, beside the default provider, only when a file needs it.
Pkcs12Contents DecryptPkcs12(PKCS12* p12, const SecretText& password, const QString& fileName) {
  Pkcs12Contents contents;
  ClearOpenSslErrors();
  if (TryParse(p12, password, contents)) return contents;
  static OSSL_PROVIDER* legacy = nullptr;
  if (legacy == nullptr) {
    ClearOpenSslErrors();
    legacy = OSSL_PROVIDER_try_load(nullptr, "legacy", 1);
    if (legacy != nullptr && TryParse(p12, password, contents)) return contents;
  }
  throw WithOpenSslReason(SignErrorCode::kCannotDecrypt, SignErrorCode::kCannotDecryptOpenSsl,
                          fileName);
}

KeyKind CheckKeyKind(EVP_PKEY* key, const QString& fileName) {
  const int bits = EVP_PKEY_get_bits(key);
  if (EVP_PKEY_get_base_id(key) == EVP_PKEY_RSA) {
    if (bits < kMinRsaBits) {
      throw SignError(SignErrorCode::kRsaKeyTooShort,
                      {fileName, QString::number(bits), QString::number(kMinRsaBits)});
    }
    return KeyKind::kRsa;
  }
  char group[64] = {};
  if (EVP_PKEY_get_base_id(key) == EVP_PKEY_EC &&
      EVP_PKEY_get_group_name(key, group, sizeof group, nullptr) == 1 &&
      (std::strcmp(group, "prime256v1") == 0 || std::strcmp(group, "P-256") == 0)) {
    return KeyKind::kEcdsaP256;
  }
  QStringList values{fileName, QString::fromUtf8(EVP_PKEY_get0_type_name(key)),
                     QString::number(bits), QString::number(kMinRsaBits)};
  if (group[0] == '\0') throw SignError(SignErrorCode::kUnsupportedKey, values);
  throw SignError(SignErrorCode::kUnsupportedCurve, values << QString::fromUtf8(group));
}

void CheckValidity(X509* certificate, const QDateTime& signingTime, const QString& fileName) {
  std::time_t at = static_cast<std::time_t>(signingTime.toSecsSinceEpoch());
  if (X509_cmp_time(X509_get0_notBefore(certificate), &at) > 0) {
    throw SignError(SignErrorCode::kCertificateNotYetValid,
                    {fileName, UtcText(ToDateTime(X509_get0_notBefore(certificate)))});
  }
  if (X509_cmp_time(X509_get0_notAfter(certificate), &at) < 0) {
    throw SignError(SignErrorCode::kCertificateExpired,
                    {fileName, UtcText(ToDateTime(X509_get0_notAfter(certificate)))});
  }
}

// A key usage extension, when the certificate has one, must allow signing documents.
void CheckKeyUsage(X509* certificate, const QString& fileName) {
  if ((X509_get_extension_flags(certificate) & EXFLAG_KUSAGE) == 0) return;
  if ((X509_get_key_usage(certificate) & (KU_DIGITAL_SIGNATURE | KU_NON_REPUDIATION)) != 0) return;
  throw SignError(SignErrorCode::kCertificateMayNotSign, {fileName});
}

// What every signer's key and certificate must be, whatever holds them; `name` names their
// holder in messages.
void CheckFitToSign(EVP_PKEY* key, X509* certificate, const QDateTime& signingTime,
                    const QString& name) {
  CheckKeyKind(key, name);
  CheckValidity(certificate, signingTime, name);
  CheckKeyUsage(certificate, name);
}

std::unique_ptr<SigningIdentity::Keys> LoadKeys(const QByteArray& pkcs12,
                                                const SecretText& password, const QString& fileName,
                                                const QDateTime& signingTime) {
  const Pkcs12 p12 = ParsePkcs12Structure(pkcs12, fileName);
  CheckPassword(p12.get(), password, fileName);
  Pkcs12Contents contents = DecryptPkcs12(p12.get(), password, fileName);
  if (contents.key == nullptr) {
    throw SignError(SignErrorCode::kNoPrivateKey, {fileName});
  }
  if (contents.certificate == nullptr ||
      X509_check_private_key(contents.certificate.get(), contents.key.get()) != 1) {
    ClearOpenSslErrors();
    throw SignError(SignErrorCode::kNoCertificateForKey, {fileName});
  }
  CheckFitToSign(contents.key.get(), contents.certificate.get(), signingTime, fileName);
  return std::make_unique<SigningIdentity::Keys>(
      SigningIdentity::Keys{nullptr, std::move(contents.key), std::move(contents.certificate),
                            std::move(contents.others)});
}

// The issuers of `certificate`, nearest first, found among `pool`: up to a self-signed one, or
// as far as the pool reaches. A pool that loops is walked at most kMaxChainLength steps.
std::vector<X509*> IssuerPath(X509* certificate, const std::vector<X509*>& pool) {
  constexpr int kMaxChainLength = 16;
  std::vector<X509*> path;
  X509* current = certificate;
  while (static_cast<int>(path.size()) < kMaxChainLength &&
         X509_check_issued(current, current) != X509_V_OK) {
    X509* issuer = nullptr;
    for (X509* candidate : pool) {
      if (X509_cmp(candidate, current) != 0 && X509_check_issued(candidate, current) == X509_V_OK) {
        issuer = candidate;
        break;
      }
    }
    if (issuer == nullptr) break;
    path.push_back(issuer);
    current = issuer;
  }
  return path;
}

bool Holds(STACK_OF(X509) * certificates, X509* certificate) {
  for (int i = 0; i < sk_X509_num(certificates); ++i) {
    if (X509_cmp(sk_X509_value(certificates, i), certificate) == 0) return true;
  }
  return false;
}

// The certificates of `der` that parse; the others are left out.
std::vector<Certificate> Parsed(const QList<QByteArray>& der) {
  std::vector<Certificate> certificates;
  for (const QByteArray& bytes : der) {
    if (Certificate certificate = CertificateFromDer(bytes)) {
      certificates.push_back(std::move(certificate));
    }
  }
  return certificates;
}

// Appends to `chain` the certificates of `extra` on `certificate`'s issuer path, which `chain`
// and `extra` together make, that `chain` does not hold yet.
void AppendIssuers(STACK_OF(X509) * chain, X509* certificate, const QList<QByteArray>& extra) {
  const std::vector<Certificate> added = Parsed(extra);
  std::vector<X509*> pool;
  for (int i = 0; i < sk_X509_num(chain); ++i)
    pool.push_back(sk_X509_value(chain, i));
  for (const Certificate& c : added)
    pool.push_back(c.get());
  for (X509* issuer : IssuerPath(certificate, pool)) {
    if (Holds(chain, issuer)) continue;
    X509_up_ref(issuer);
    sk_X509_push(chain, issuer);
  }
}

std::unique_ptr<SigningIdentity::Keys> TokenKeys(const QString& uriText, const QString& modulePath,
                                                 const std::function<SecretText()>& pin,
                                                 const QList<QByteArray>& extraChain,
                                                 const QDateTime& signingTime) {
  const Pkcs11Uri uri = Pkcs11Uri::Parse(uriText);
  std::shared_ptr<Pkcs11Session> session = Pkcs11Session::Open(modulePath);
  Pkcs11Session::Signer signer = session->FindSigner(uri, pin);
  CheckFitToSign(signer.key.get(), signer.certificate.get(), signingTime, uri.Shown());
  // Only the signer's issuers go into the signature: a token may hold other people's
  // certificates, which are no business of the documents this one signs.
  Certificates chain(sk_X509_new_null());
  QList<QByteArray> pool;
  for (int i = 0; i < sk_X509_num(signer.tokenCertificates.get()); ++i) {
    pool.append(ToDer(i2d_X509, sk_X509_value(signer.tokenCertificates.get(), i)));
  }
  AppendIssuers(chain.get(), signer.certificate.get(), pool + extraChain);
  return std::make_unique<SigningIdentity::Keys>(SigningIdentity::Keys{
      std::move(session), std::move(signer.key), std::move(signer.certificate), std::move(chain)});
}

}  // namespace

SigningIdentity SigningIdentity::FromPkcs12(const QByteArray& pkcs12, const SecretText& password,
                                            const QString& fileName, const QDateTime& signingTime) {
  return SigningIdentity(LoadKeys(pkcs12, password, fileName, signingTime));
}

SigningIdentity SigningIdentity::FromFile(const QString& fileName, const SecretText& password,
                                          const QDateTime& signingTime) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    throw SignError(SignErrorCode::kCannotOpenFile, {fileName, file.errorString()});
  }
  QByteArray bytes = file.read(kMaxPkcs12Bytes + 1);
  if (bytes.size() > kMaxPkcs12Bytes) {
    throw SignError(SignErrorCode::kPkcs12TooLarge, {fileName, QString::number(kMaxPkcs12Bytes)});
  }
  if (file.error() != QFileDevice::NoError) {
    throw SignError(SignErrorCode::kCannotReadFile, {fileName, file.errorString()});
  }
  // The file's bytes hold the key encrypted; they are wiped all the same once read.
  struct Wipe {
    QByteArray& bytes;
    ~Wipe() { OPENSSL_cleanse(bytes.data(), static_cast<std::size_t>(bytes.size())); }
  } wipe{bytes};
  return FromPkcs12(bytes, password, fileName, signingTime);
}

SigningIdentity SigningIdentity::FromToken(const QString& uri, const QString& modulePath,
                                           const std::function<SecretText()>& pin,
                                           const QList<QByteArray>& extraChain,
                                           const QDateTime& signingTime) {
  return SigningIdentity(TokenKeys(uri, modulePath, pin, extraChain, signingTime));
}

void SigningIdentity::AddChain(const QList<QByteArray>& extra) {
  AppendIssuers(keys_->chain.get(), keys_->certificate.get(), extra);
}

// The constructor and the defaulted members below are defined here because Keys is only declared
// in the public header, and unique_ptr needs the complete type to delete it. A moved-from identity
// holds a null `keys_`, so its accessors must not be called.
SigningIdentity::SigningIdentity(std::unique_ptr<Keys> keys) : keys_(std::move(keys)) {}
SigningIdentity::SigningIdentity(SigningIdentity&&) noexcept = default;
SigningIdentity& SigningIdentity::operator=(SigningIdentity&&) noexcept = default;
SigningIdentity::~SigningIdentity() = default;

QString SigningIdentity::CommonName() const {
  return NameEntry(X509_get_subject_name(keys_->certificate.get()), NID_commonName);
}

QString SigningIdentity::Organization() const {
  return NameEntry(X509_get_subject_name(keys_->certificate.get()), NID_organizationName);
}

QDateTime SigningIdentity::NotBefore() const {
  return ToDateTime(X509_get0_notBefore(keys_->certificate.get()));
}

QDateTime SigningIdentity::NotAfter() const {
  return ToDateTime(X509_get0_notAfter(keys_->certificate.get()));
}

KeyKind SigningIdentity::Key() const {
  // Not RSA means P-256 here, because CheckKeyKind let no other kind through when the identity was
  // loaded. A new kind accepted there needs its own case here.
  return EVP_PKEY_get_base_id(keys_->key.get()) == EVP_PKEY_RSA ? KeyKind::kRsa
                                                                : KeyKind::kEcdsaP256;
}

int SigningIdentity::KeyBits() const {
  return EVP_PKEY_get_bits(keys_->key.get());
}

QByteArray SigningIdentity::CertificateDer() const {
  return ToDer(i2d_X509, keys_->certificate.get());
}

QList<QByteArray> SigningIdentity::ChainDer() const {
  QList<QByteArray> chain;
  for (int i = 0; i < sk_X509_num(keys_->chain.get()); ++i) {
    // sk_X509_value lends the certificate; the stack keeps owning it.
    chain.append(ToDer(i2d_X509, sk_X509_value(keys_->chain.get(), i)));
  }
  return chain;
}

}  // namespace sealmaker::sign
