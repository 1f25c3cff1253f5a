// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

#include "sign/secret_text.h"

namespace sealmaker::sign {

struct SigningKeys;

// The kinds of private key that sign: RSA of 2048 bits or more, and ECDSA on P-256. Others are
// refused when the identity is loaded, so that no signature is made that readers would reject
// or that is weaker than what signing services accept today.
enum class KeyKind { kRsa, kEcdsaP256 };

// A signer's private key, certificate and the certificates of its chain, as read from a PKCS#12
// (.p12, .pfx) file or found on a PKCS#11 token (a USB key), and checked fit to sign. The private
// key stays inside (OpenSSL frees and clears it with the identity; a token's never leaves the
// token, which makes each signature); the accessors give only public facts.
class SigningIdentity {
 public:
  // Reads `pkcs12` (the file's bytes; `fileName` only names it in messages) with `password`.
  // Fails (SignError naming the file, never the password) when the bytes are not PKCS#12, the
  // password is wrong, the file holds no private key or no certificate for it, the key is of an
  // unsupported kind or an RSA key shorter than 2048 bits, the certificate is not valid at
  // `signingTime`, or its key usage extension allows neither digital signatures nor
  // non-repudiation. The chain certificates are the file's other certificates, as they are.
  static SigningIdentity FromPkcs12(const QByteArray& pkcs12, const SecretText& password,
                                    const QString& fileName,
                                    const QDateTime& signingTime = QDateTime::currentDateTimeUtc());

  // As FromPkcs12, with the bytes of the file `fileName` (at most kMaxPkcs12Bytes).
  static SigningIdentity FromFile(const QString& fileName, const SecretText& password,
                                  const QDateTime& signingTime = QDateTime::currentDateTimeUtc());

  // The private key that `uri` (a PKCS#11 URI, see Pkcs11Uri) names on a token reached through
  // the module `modulePath`, and the certificate beside it on the token. `pin` is called for the
  // PIN only when the token asks for a login. The chain is the certificate's issuers, in order,
  // found among the token's certificates and `extraChain` (DER; intermediates the token lacks);
  // the token's other certificates are left out. Fails (SignError, never holding the PIN) as
  // Pkcs11Session::Open and FindSigner do, and on what FromPkcs12 checks of the key and the
  // certificate, the URI naming them in messages.
  static SigningIdentity FromToken(const QString& uri, const QString& modulePath,
                                   const std::function<SecretText()>& pin,
                                   const QList<QByteArray>& extraChain = {},
                                   const QDateTime& signingTime = QDateTime::currentDateTimeUtc());

  // Adds to the chain those of `extra` (DER) that are issuers on the certificate's path and not
  // already in it: the intermediates a file lacks.
  void AddChain(const QList<QByteArray>& extra);

  SigningIdentity(SigningIdentity&&) noexcept;
  SigningIdentity& operator=(SigningIdentity&&) noexcept;
  ~SigningIdentity();

  // From the signer certificate's subject; empty when it has none.
  QString CommonName() const;
  QString Organization() const;
  QDateTime NotBefore() const;  // UTC
  QDateTime NotAfter() const;   // UTC
  KeyKind Key() const;
  int KeyBits() const;  // 2048, 3072, ... for RSA; 256 for P-256
  QByteArray CertificateDer() const;
  // The other certificates of the file (issuers, as a rule), in the file's order, then those
  // AddChain added; or the issuers found for a token's certificate. As DER.
  QList<QByteArray> ChainDer() const;

  using Keys = SigningKeys;  // the OpenSSL objects (signing_keys.h), for the parts that sign
  const Keys& OpenSslKeys() const { return *keys_; }

 private:
  explicit SigningIdentity(std::unique_ptr<Keys> keys);

  std::unique_ptr<Keys> keys_;
};

// A PKCS#12 file holds a key and a few certificates: a few KB. Anything far larger is not one.
inline constexpr qint64 kMaxPkcs12Bytes = 1 << 20;

}  // namespace sealmaker::sign
