// SPDX-License-Identifier: GPL-3.0-or-later
#include "sign/pkcs11_uri.h"

#include <array>

#include "sign/sign_error.h"

namespace sealmaker::sign {
namespace {

constexpr QLatin1StringView kScheme("pkcs11:");

// The path attributes that select a token or an object. library-version is left out: libp11
// does not tell a module's version, so it could not be checked.
constexpr std::array<std::string_view, 12> kPathAttributes = {"id",
                                                              "library-description",
                                                              "library-manufacturer",
                                                              "manufacturer",
                                                              "model",
                                                              "object",
                                                              "serial",
                                                              "slot-description",
                                                              "slot-id",
                                                              "slot-manufacturer",
                                                              "token",
                                                              "type"};

bool IsPathAttribute(std::string_view name) {
  for (std::string_view known : kPathAttributes) {
    if (known == name) return true;
  }
  return false;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// `text` with its %XX escapes decoded; nullopt when a "%" is not followed by two hex digits.
std::optional<QByteArray> PercentDecoded(const QByteArray& text) {
  QByteArray decoded;
  decoded.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      decoded.append(text[i]);
      continue;
    }
    const int high = i + 1 < text.size() ? HexValue(text[i + 1]) : -1;
    const int low = i + 2 < text.size() ? HexValue(text[i + 2]) : -1;
    if (high < 0 || low < 0) return std::nullopt;
    decoded.append(static_cast<char>(high * 16 + low));
    i += 2;
  }
  return decoded;
}

struct Attribute {
  std::string name;
  QByteArray value;  // still escaped
};

// The NAME=VALUE attributes of `part`, separated by `separator`; nullopt when one has no "="
// or no name.
std::optional<std::vector<Attribute>> Attributes(const QByteArray& part, char separator) {
  std::vector<Attribute> attributes;
  if (part.isEmpty()) return attributes;
  for (const QByteArray& item : part.split(separator)) {
    const qsizetype equals = item.indexOf('=');
    if (equals <= 0) return std::nullopt;
    attributes.push_back({item.left(equals).toLower().toStdString(), item.mid(equals + 1)});
  }
  return attributes;
}

// Refuses a query that holds a PIN or a module to load. Every other query attribute is refused
// too, as unknown. Runs before anything else is looked at, so that no message shows a URI
// that holds a PIN.
void CheckQuery(const QByteArray& query, const QString& shown) {
  const std::optional<std::vector<Attribute>> attributes = Attributes(query, '&');
  if (!attributes || attributes->empty()) throw SignError(SignErrorCode::kUriMalformed, {shown});
  for (const Attribute& attribute : *attributes) {
    // A name is not escaped; decoded all the same, so that "pin%2Dvalue" is not let through.
    const QByteArray name = PercentDecoded(QByteArray::fromStdString(attribute.name))
                                .value_or(QByteArray::fromStdString(attribute.name))
                                .toLower();
    if (name == "pin-value" || name == "pin-source") {
      throw SignError(SignErrorCode::kUriHoldsPin, {QString::fromLatin1(name)});
    }
  }
  for (const Attribute& attribute : *attributes) {
    const QString name = QString::fromStdString(attribute.name);
    if (name == u"module-name" || name == u"module-path") {
      throw SignError(SignErrorCode::kUriNamesModule, {shown, name});
    }
    throw SignError(SignErrorCode::kUriUnknownAttribute, {shown, name});
  }
}

std::optional<unsigned long> ParseSlotId(const QByteArray& value, const QString& shown) {
  bool ok = !value.isEmpty();
  for (char c : value)
    ok = ok && c >= '0' && c <= '9';
  const unsigned long id = ok ? value.toULong(&ok) : 0;
  if (!ok) throw SignError(SignErrorCode::kUriBadSlotId, {shown, QString::fromUtf8(value)});
  return id;
}

// The characters an attribute value keeps as they are in a URI this program writes; every
// other byte is escaped.
bool KeptInValue(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

// `value` escaped for a URI: bytes outside KeptInValue as %XX; with `all`, every byte (as the
// bytes of an id are written, since they are rarely text).
QString Escaped(const QByteArray& value, bool all = false) {
  QString text;
  for (char c : value) {
    if (!all && KeptInValue(c)) {
      text += QLatin1Char(c);
    } else {
      text += u'%' +
              QString::number(static_cast<unsigned char>(c), 16).rightJustified(2, u'0').toUpper();
    }
  }
  return text;
}

}  // namespace

bool Pkcs11Uri::Names(const QString& text) {
  return text.startsWith(kScheme, Qt::CaseInsensitive);
}

Pkcs11Uri Pkcs11Uri::Parse(const QString& text) {
  Pkcs11Uri uri;
  const QByteArray bytes = text.toUtf8().mid(kScheme.size());
  const qsizetype question = bytes.indexOf('?');
  const QByteArray path = question < 0 ? bytes : bytes.left(question);
  uri.shown_ = text.left(kScheme.size()) + QString::fromUtf8(path);
  if (!Names(text)) throw SignError(SignErrorCode::kUriMalformed, {uri.shown_});
  if (question >= 0) CheckQuery(bytes.mid(question + 1), uri.shown_);

  const std::optional<std::vector<Attribute>> attributes = Attributes(path, ';');
  if (!attributes) throw SignError(SignErrorCode::kUriMalformed, {uri.shown_});
  for (const Attribute& attribute : *attributes) {
    const QString name = QString::fromStdString(attribute.name);
    if (!IsPathAttribute(attribute.name)) {
      throw SignError(SignErrorCode::kUriUnknownAttribute, {uri.shown_, name});
    }
    if (uri.path_.contains(attribute.name)) {
      throw SignError(SignErrorCode::kUriAttributeTwice, {uri.shown_, name});
    }
    const std::optional<QByteArray> value = PercentDecoded(attribute.value);
    if (!value) throw SignError(SignErrorCode::kUriBadEscape, {uri.shown_, name});
    if (attribute.name == "slot-id") uri.slotId_ = ParseSlotId(*value, uri.shown_);
    if (attribute.name == "type" && *value != "private" && *value != "cert") {
      throw SignError(SignErrorCode::kUriBadType, {uri.shown_, QString::fromUtf8(*value)});
    }
    uri.path_.emplace(attribute.name, *value);
  }
  return uri;
}

QString Pkcs11Uri::ForObject(const QByteArray& tokenLabel, const QByteArray& tokenSerial,
                             const QByteArray& id, const QByteArray& label) {
  QString text = kScheme + QStringLiteral("token=") + Escaped(tokenLabel);
  if (!tokenSerial.isEmpty()) text += QStringLiteral(";serial=") + Escaped(tokenSerial);
  if (!id.isEmpty()) return text + QStringLiteral(";id=") + Escaped(id, true);
  return text + QStringLiteral(";object=") + Escaped(label);
}

std::optional<QByteArray> Pkcs11Uri::Value(std::string_view name) const {
  const auto found = path_.find(name);
  if (found == path_.end()) return std::nullopt;
  return found->second;
}

bool Pkcs11Uri::Allows(std::string_view name, const QByteArray& actual) const {
  const auto found = path_.find(name);
  return found == path_.end() || found->second == actual;
}

}  // namespace sealmaker::sign
