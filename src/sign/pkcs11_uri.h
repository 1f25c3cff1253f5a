// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace sealmaker::sign {

// A PKCS#11 URI (RFC 7512) that names a signer on a token: "pkcs11:token=...;object=...". Its
// path attributes narrow down the token (token, manufacturer, model, serial, slot-id,
// slot-description, slot-manufacturer, library-manufacturer, library-description) and the
// objects on it (object: the label, id: the CKA_ID bytes, type: private or cert). An attribute
// left out matches anything.
//
// What the URI may not hold is refused rather than ignored, so that a URI never silently names
// more than its writer meant: unknown attributes, an attribute given twice, a bad percent
// escape. Its query may not hold a PIN (pin-value, pin-source: the PIN comes from a file, the
// environment or a prompt, never from a command line that other users can read) nor a module
// to load (module-name, module-path: the code a signature runs is named apart, never taken from a
// URI pasted from elsewhere).
class Pkcs11Uri {
 public:
  // Whether `text` is meant as a PKCS#11 URI: it starts with the scheme "pkcs11:", in any case.
  static bool Names(const QString& text);

  // Reads `text`. Fails (SignError) on what the class comment refuses; the message names the
  // URI by Shown(), never its query.
  static Pkcs11Uri Parse(const QString& text);

  // The URI for a certificate and the key beside it: the token by its label and serial, the
  // object by its CKA_ID (by its label when it has no id).
  static QString ForObject(const QByteArray& tokenLabel, const QByteArray& tokenSerial,
                           const QByteArray& id, const QByteArray& label);

  // The URI up to its query, as messages show it.
  const QString& Shown() const { return shown_; }

  // The percent-decoded value of the path attribute `name`, when the URI has it.
  std::optional<QByteArray> Value(std::string_view name) const;
  // Whether `actual` satisfies the attribute `name`: it is absent, or equal to it.
  bool Allows(std::string_view name, const QByteArray& actual) const;
  // slot-id, when given (a decimal number).
  std::optional<unsigned long> SlotId() const { return slotId_; }

 private:
  QString shown_;
  std::map<std::string, QByteArray, std::less<>> path_;
  std::optional<unsigned long> slotId_;
};

}  // namespace sealmaker::sign
