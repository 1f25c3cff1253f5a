// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the window shows of USB keys (PKCS#11 tokens): the module that reaches them and the
// certificates on them to choose a signer from.

#include <QList>
#include <QString>
#include <optional>

#include "sign/secret_text.h"

namespace sealmaker::sign {

// The p11-kit proxy module, which reaches every token that the system's p11-kit configuration
// registers (the USB key drivers installed); empty when it is not installed.
QString SystemPkcs11Module();

// `given` when it is not empty, else SystemPkcs11Module(). Fails (SignError) when neither is.
QString Pkcs11ModuleFor(const QString& given);

// A certificate on a token, and the PKCS#11 URI that names it with the key beside it.
struct TokenCertificate {
  QString token;  // the token's label
  QString commonName;
  QString organization;
  QString uri;
  std::optional<bool> hasKey;  // unknown when the token shows its keys only after a login
};

// The certificates (but those of authorities) of every token present that the module at
// `modulePath` reaches, in the order of its slots. With `pin`, a token that asks for a login is
// logged in first, which shows its keys; without, it shows what it shows without one. Fails
// (SignError) as SigningIdentity::FromToken does on the module and a wrong PIN.
QList<TokenCertificate> ListTokenCertificates(const QString& modulePath,
                                              const SecretText* pin = nullptr);

}  // namespace sealmaker::sign
