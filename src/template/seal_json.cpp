// SPDX-License-Identifier: GPL-3.0-or-later
#include "template/seal_json.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <algorithm>
#include <cmath>

#include "picture/file_io.h"
#include "picture/picture_error.h"
#include "template/json_keys.h"
#include "template/square_template.h"
#include "template/template_error.h"
#include "text/excerpt.h"

namespace sealmaker::templates {
namespace {

const QString kTabKey = QStringLiteral("seal");

constexpr picture::ReadLimit kSealJsonFileLimit{std::size_t{1} << 20, "a JSON seal file"};

[[noreturn]] void Refuse(SettingErrorCode code, QStringList values = {}) {
  throw SettingError(code, std::move(values));
}

QJsonObject SealObject(QByteArrayView bytes) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(bytes.toByteArray(), &error);
  if (error.error != QJsonParseError::NoError) {
    Refuse(SettingErrorCode::kNotJson, {error.errorString(), QString::number(error.offset)});
  }
  if (!document.isObject()) Refuse(SettingErrorCode::kNotAnObject);
  // The document has kept only one of a key given twice; which one the user meant is unknown.
  if (const std::optional<QString> key = FirstRepeatedJsonKey(bytes)) {
    Refuse(SettingErrorCode::kKeyRepeated, {text::Excerpt(*key)});
  }
  return document.object();
}

std::optional<SealTab> TabOf(const QJsonObject& object) {
  if (!object.contains(kTabKey)) return std::nullopt;
  const QJsonValue value = object.value(kTabKey);
  if (value == QJsonValue(QStringLiteral("round"))) return SealTab::kRound;
  if (value == QJsonValue(QStringLiteral("square"))) return SealTab::kSquare;
  Refuse(SettingErrorCode::kSealKey);
}

// How a refused JSON value was given: a text, or another value as JSON writes it.
RefusedForm FormOf(const QJsonValue& value) {
  return value.isString() ? RefusedForm::kJsonText : RefusedForm::kJsonValue;
}

// The value as the message shows it: a text as it stands (its form quotes it), other values as
// JSON writes them.
QString Shown(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::String:
      return value.toString();
    case QJsonValue::Bool:
      return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
      return QString::number(value.toDouble(), 'g', 17);
    case QJsonValue::Array:
      return QStringLiteral("a list");
    case QJsonValue::Object:
      return QStringLiteral("an object");
    default:
      return QStringLiteral("null");
  }
}

[[noreturn]] void RefuseType(const NamedSetting& setting, const QJsonValue& value) {
  throw RefusedValue(setting, QString(), Shown(value), FormOf(value));
}

// The text a readable setting's JSON value stands for, when its type is the setting's.
QString ReadableText(const NamedSetting& setting, const QJsonValue& value) {
  switch (setting.kind) {
    case ValueKind::kText:
    case ValueKind::kChoice:
      if (value.isString()) return value.toString();
      break;
    case ValueKind::kWholeNumber:
    case ValueKind::kPattern:
      if (value.isString() && setting.kind == ValueKind::kPattern) return value.toString();
      if (value.isDouble()) {
        const double number = value.toDouble();
        // Not a whole number, or one past any range: the setting's own check refuses it.
        if (number != std::floor(number) || std::abs(number) > 1e9) RefuseType(setting, value);
        return QString::number(static_cast<qint64>(number));
      }
      break;
    case ValueKind::kDecimal:
      if (value.isDouble()) return QString::number(value.toDouble(), 'g', 17);
      if (value.isNull() && setting.emptyAllowed) return QString();  // a size left to the others
      break;
    case ValueKind::kBoolean:
      if (value.isBool()) return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
      break;
  }
  RefuseType(setting, value);
}

// A control's object name takes the text its control holds: a text, or a number or a boolean as
// one writes them, checked as --set checks it.
ControlValue ControlValueOfKey(const NamedSetting& setting, const QString& key,
                               const QJsonValue& value) {
  if (value.isString()) return CheckedControlValue(setting, key, value.toString());
  if (value.isDouble()) {
    return CheckedControlValue(setting, key, QString::number(value.toDouble(), 'g', 17));
  }
  if (value.isBool()) {
    return CheckedControlValue(setting, key,
                               value.toBool() ? QStringLiteral("True") : QStringLiteral("False"));
  }
  throw RefusedValue(setting, key, Shown(value), FormOf(value));
}

// Writes a JSON value as text: a string with JSON's escapes, a number, or a boolean.
QByteArray JsonValueText(const NamedSetting& setting, const QString& readable) {
  switch (setting.kind) {
    case ValueKind::kDecimal:
      if (readable.isEmpty()) return "null";  // a size in millimetres left empty
      return readable.toUtf8();
    case ValueKind::kWholeNumber:
    case ValueKind::kBoolean:
      return readable.toUtf8();
    default: {
      // QJsonDocument escapes the text; the brackets of the one-element list are dropped.
      const QByteArray list = QJsonDocument(QJsonArray{readable}).toJson(QJsonDocument::Compact);
      return list.mid(1, list.size() - 2);
    }
  }
}

template <typename Settings>
QByteArray JsonText(const Settings& settings, SealTab tab) {
  QByteArray json = "{\n  \"seal\": \"" + TabWord(tab).toUtf8() + '"';
  for (const NamedSetting& setting : NamedSettings(tab)) {
    const QString readable = ReadableValue(settings, setting);
    // A value the controls hold none of (no colour checked, no list item) is left out.
    if (readable.isEmpty() && setting.kind != ValueKind::kText && !setting.emptyAllowed) continue;
    json += ",\n  \"" + setting.name.toUtf8() + "\": " + JsonValueText(setting, readable);
  }
  return json + "\n}\n";
}

}  // namespace

SealJson ParseSealJson(QByteArrayView bytes, SealTab tab) {
  const QJsonObject object = SealObject(bytes);
  SealJson json{TabOf(object), {}};
  if (json.tab && *json.tab != tab) {
    Refuse(SettingErrorCode::kOtherTabsFile, {TabWord(*json.tab), TabWord(tab)});
  }
  const std::span<const NamedSetting> settings = NamedSettings(tab);
  std::vector<QStringList> keys(settings.size());  // the keys that set each setting
  std::vector<QList<ControlValue>> values(settings.size());
  for (auto it = object.begin(); it != object.end(); ++it) {
    const QString key = it.key();
    if (key == kTabKey) continue;
    const NamedSetting* setting = FindNamedSetting(tab, key);
    const NamedSetting* owner = setting != nullptr ? setting : SettingOfControl(tab, key);
    if (owner == nullptr) throw UnknownSetting(tab, key);
    const auto index = static_cast<std::size_t>(owner - settings.data());
    keys[index].append(key);
    values[index].append(setting != nullptr
                             ? ControlValueOf(*setting, ReadableText(*setting, it.value()))
                             : ControlValueOfKey(*owner, key, it.value()));
  }
  for (std::size_t i = 0; i < settings.size(); ++i) {
    // The buttons of a radio group may each be given by their object names, but a readable
    // name says it all.
    if (keys[i].size() > 1 && keys[i].contains(settings[i].name)) {
      Refuse(SettingErrorCode::kGivenTwice, {settings[i].name, keys[i].join(u" and ")});
    }
    // By the order of the controls, whatever the order of the keys.
    std::ranges::stable_sort(values[i], {}, [&](const ControlValue& value) {
      return settings[i].controls.indexOf(value.control);
    });
    json.values += values[i];
  }
  return json;
}

std::optional<SealTab> SealJsonTab(QByteArrayView bytes) {
  return TabOf(SealObject(bytes));
}

std::optional<QString> SealJsonPicture(QByteArrayView bytes) {
  const QJsonObject object = SealObject(bytes);
  const QString key = QString::fromLatin1(kPictureKey);
  if (!object.contains(key)) return std::nullopt;
  if (!object.value(key).isString()) Refuse(SettingErrorCode::kPictureText);
  return object.value(key).toString();
}

seal::RoundSealSettings RoundSealOfJson(const SealJson& json, const QString& defaultFace) {
  seal::RoundSealSettings settings = seal::RoundSealSettings::Defaults(defaultFace);
  for (const ControlValue& value : json.values) {
    seal::ApplySettingText(settings, *seal::FindRoundSetting(value.control), value.text);
  }
  return settings;
}

void ApplySquareJson(seal::SquareSealComposer& composer, const SealJson& json) {
  for (const ControlValue& value : json.values) {
    if (!ChangeSquareControl(composer, value.control, value.text)) {
      throw SquareControlRefusal(value.control, value.text);
    }
  }
}

QByteArray SealJsonText(const seal::RoundSealSettings& settings) {
  return JsonText(settings, SealTab::kRound);
}

QByteArray SealJsonText(const seal::SquareSealSettings& settings) {
  return JsonText(settings, SealTab::kSquare);
}

bool IsSealJsonFile(const QString& fileName) {
  return QFileInfo(fileName).suffix().compare(u"json", Qt::CaseInsensitive) == 0;
}

QByteArray ReadSealJsonFile(const QString& fileName) {
  try {
    const picture::Bytes bytes = picture::ReadWholeFile(fileName, kSealJsonFileLimit);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), std::ssize(bytes));
  } catch (const picture::PictureError& error) {
    throw TemplateError::Because(TemplateErrorCode::kFileFailed, {}, error);
  }
}

}  // namespace sealmaker::templates
