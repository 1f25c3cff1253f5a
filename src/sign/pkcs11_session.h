// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Tokens reached through a PKCS#11 module, for the parts of the sign library that sign with
// them and list them. Inside the sign library only: libp11 stays behind this class.

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "sign/openssl_handles.h"
#include "sign/secret_text.h"

namespace sealmaker::sign {

class Pkcs11Uri;

// A PKCS#11 module loaded through libp11, with the slots it had when loaded. A private key
// taken from one of its tokens signs on the token, through the module: the session must outlive
// every key it handed out.
class Pkcs11Session {
 public:
  // Loads the module at `modulePath` and lists its slots. Fails (SignError naming the module)
  // when there is no such file, it is not a PKCS#11 module, or it cannot list its slots.
  static std::shared_ptr<Pkcs11Session> Open(const QString& modulePath);
  ~Pkcs11Session();
  Pkcs11Session(const Pkcs11Session&) = delete;
  Pkcs11Session& operator=(const Pkcs11Session&) = delete;

  // A private key on a token, the certificate beside it, and every certificate of the token.
  struct Signer {
    QString token;  // the token's label, for messages
    PrivateKey key;
    Certificate certificate;
    Certificates tokenCertificates;
  };
  // The one private key `uri` names with its certificate, on the one token present it names,
  // logged in with `pin()` when the token asks for a login (`pin` is not called otherwise).
  // Fails (SignError) when no token or several match; the PIN is wrong or locked; nothing on the
  // token matches; a matching certificate has no private key beside it; a key has no
  // certificate; or several keys match.
  Signer FindSigner(const Pkcs11Uri& uri, const std::function<SecretText()>& pin);

  // A certificate on a token.
  struct Listed {
    QByteArray tokenLabel;
    QByteArray tokenSerial;
    QByteArray id;
    QByteArray label;
    Certificate certificate;
    std::optional<bool> hasKey;  // unknown when the token's keys could not be seen
  };
  // The certificates of every token present that `uri` names, but those of authorities. A
  // token that asks for a login is logged in with `pin` when one is given (and fails as
  // FindSigner does on a wrong PIN); without one, it shows what it shows without a login.
  std::vector<Listed> ListCertificates(const Pkcs11Uri& uri, const SecretText* pin);

 private:
  struct State;
  explicit Pkcs11Session(std::unique_ptr<State> state);

  std::unique_ptr<State> state_;
};

}  // namespace sealmaker::sign
