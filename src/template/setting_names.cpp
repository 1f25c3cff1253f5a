#include "template/setting_names.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <stdexcept>

#include "seal/patterns/pattern_catalogue.h"
#include "text/excerpt.h"
#include "text/number_parsing.h"
#include "text/text_limits.h"

namespace sealmaker::templates {
namespace {

using RoundKind = seal::ControlKind;
using SquareKind = seal::SquareControlKind;

const QString kNoPattern = QStringLiteral("none");

// The setting a row belongs to: the last one when the row is the next button of its radio group.
NamedSetting& SettingFor(std::vector<NamedSetting>& settings, const char* key) {
  const QString name = QString::fromLatin1(key);
  if (settings.empty() || settings.back().name != name) {
    NamedSetting setting;
    setting.name = name;
    settings.push_back(setting);
  }
  return settings.back();
}

template <typename Row>
NamedSetting& AddControl(std::vector<NamedSetting>& settings, const Row& row) {
  NamedSetting& setting = SettingFor(settings, row.key);
  setting.controls.append(QString::fromLatin1(row.name));
  setting.captions.append(QString::fromUtf8(row.caption));
  if (row.choice != nullptr) {
    setting.kind = ValueKind::kChoice;
    setting.choices.append(QString::fromLatin1(row.choice));
  }
  return setting;
}

std::vector<NamedSetting> RoundNamedSettings() {
  std::vector<NamedSetting> settings;
  for (const seal::RoundSettingRow& row : seal::RoundSettingRows()) {
    NamedSetting& setting = AddControl(settings, row);
    switch (row.kind) {
      case RoundKind::Text:
      case RoundKind::FontName:
      case RoundKind::RadioButton:
        break;
      case RoundKind::SpinEdit:
        setting.kind = ValueKind::kWholeNumber;
        setting.minValue = row.minValue;
        setting.maxValue = row.maxValue;
        break;
      case RoundKind::FloatEdit:
        setting.kind = ValueKind::kDecimal;
        break;
      case RoundKind::CheckBox:
        setting.kind = ValueKind::kBoolean;
        break;
      case RoundKind::Index:
        setting.kind = ValueKind::kPattern;
        for (const seal::PatternEntry& entry : seal::PatternCatalogue()) {
          setting.choices.append(QString::fromLatin1(entry.name));
        }
        setting.choices.append(kNoPattern);
        break;
    }
  }
  return settings;
}

// A list whose values are the whole numbers from its first on ("3".."10", "1".."6").
bool IsNumberRun(const QStringList& values) {
  const std::optional<std::int32_t> first = text::ParseWholeNumber(values.value(0));
  if (!first) return false;
  for (qsizetype i = 0; i < values.size(); ++i) {
    if (values[i] != QString::number(*first + i)) return false;
  }
  return true;
}

// A drop-down list: by its items' numbers when they are a run of numbers, else by their names.
void DescribeList(NamedSetting& setting, const seal::SquareSettingRow& row) {
  QStringList values;
  for (const char* value : row.itemValues.empty() ? row.items : row.itemValues) {
    values.append(QString::fromUtf8(value));
  }
  for (std::size_t i = 0; i < row.items.size(); ++i) {
    setting.controlTexts.append(row.kind == SquareKind::Index ? QString::number(i)
                                                              : QString::fromUtf8(row.items[i]));
  }
  if (IsNumberRun(values)) {
    setting.kind = ValueKind::kWholeNumber;
    setting.minValue = values.constFirst().toInt();
    setting.maxValue = values.constLast().toInt();
  } else {
    setting.kind = ValueKind::kChoice;
    setting.choices = values;
  }
}

std::vector<NamedSetting> SquareNamedSettings() {
  std::vector<NamedSetting> settings;
  for (const seal::SquareSettingRow& row : seal::SquareSettingRows()) {
    NamedSetting& setting = AddControl(settings, row);
    switch (row.kind) {
      case SquareKind::Text:
      case SquareKind::FontName:
      case SquareKind::RadioButton:
        break;
      case SquareKind::SpinEdit:
        setting.kind = ValueKind::kWholeNumber;
        setting.minValue = row.minValue;
        setting.maxValue = row.maxValue;
        break;
      case SquareKind::ListText:
      case SquareKind::Index:
        DescribeList(setting, row);
        break;
    }
  }
  return settings;
}

// "red, blue, green or purple"
QString Alternatives(const QStringList& choices) {
  if (choices.size() < 2) return choices.value(0);
  return choices.mid(0, choices.size() - 1).join(u", ") + QStringLiteral(" or ") +
         choices.constLast();
}

[[noreturn]] void RefuseValue(const NamedSetting& setting, const QString& value) {
  throw std::invalid_argument(QStringLiteral("%1 takes %2, not \"%3\"")
                                  .arg(setting.name, ExpectedValue(setting), text::Excerpt(value))
                                  .toStdString());
}

// The whole number `value` reads as, when it is one from `min` to `max`.
std::optional<std::int32_t> WholeNumberIn(const QString& value, std::int32_t min,
                                          std::int32_t max) {
  const std::optional<std::int32_t> number = text::ParseWholeNumber(value);
  if (!number || *number < min || *number > max) return std::nullopt;
  return number;
}

// The number `value` reads as, when a float edit holds it.
std::optional<long double> DecimalInRange(const QString& value) {
  const std::optional<long double> number = text::ParseDecimal(value);
  if (!number || *number < -seal::kFloatEditLimit || *number > seal::kFloatEditLimit) {
    return std::nullopt;
  }
  return number;
}

ControlValue WholeNumberValue(const NamedSetting& setting, const QString& value) {
  const std::optional<std::int32_t> number =
      WholeNumberIn(value, setting.minValue, setting.maxValue);
  if (!number) RefuseValue(setting, value);
  const QString text = setting.controlTexts.isEmpty()
                           ? QString::number(*number)
                           : setting.controlTexts[*number - setting.minValue];
  return {setting.controls.constFirst(), text};
}

ControlValue ChoiceValue(const NamedSetting& setting, const QString& value) {
  // A list also takes its items as they read in the window ("粗体").
  qsizetype index = setting.choices.indexOf(value);
  if (index < 0 && setting.controls.size() == 1) index = setting.controlTexts.indexOf(value);
  if (index < 0) RefuseValue(setting, value);
  if (setting.controls.size() > 1) return {setting.controls[index], QStringLiteral("True")};
  return {setting.controls.constFirst(), setting.controlTexts[index]};
}

ControlValue PatternValue(const NamedSetting& setting, const QString& value) {
  const QString& control = setting.controls.constFirst();
  if (value == kNoPattern) return {control, QStringLiteral("-1")};
  if (const int index = seal::PatternIndexNamed(value); index >= 0) {
    return {control, QString::number(index)};
  }
  const std::optional<std::int32_t> number = text::ParseWholeNumber(value);
  if (!number || *number < 0 || *number >= seal::kPatternCount) RefuseValue(setting, value);
  return {control, QString::number(*number)};
}

// Whether the control of `setting` takes the text `value`, by the rules its readable value is
// checked by: the same number parsing, the same ranges, the items of its list.
bool ControlTakes(const NamedSetting& setting, const QString& value) {
  if (setting.controls.size() > 1) return text::ParseBoolean(value).has_value();
  if (!setting.controlTexts.isEmpty()) return setting.controlTexts.contains(value);
  switch (setting.kind) {
    case ValueKind::kText:
      return true;
    case ValueKind::kWholeNumber:
      return WholeNumberIn(value, setting.minValue, setting.maxValue).has_value();
    case ValueKind::kDecimal:
      return DecimalInRange(value).has_value();
    case ValueKind::kBoolean:
      return text::ParseBoolean(value).has_value();
    case ValueKind::kPattern:
      return WholeNumberIn(value, -1, seal::kPatternCount - 1).has_value();
    case ValueKind::kChoice:
      break;  // a single control of choices is a list, with its items' texts
  }
  return false;
}

// Edit distance between two names, with letters compared regardless of case, or `limit` + 1 as
// soon as it is sure to exceed `limit`: the distance is at least the smallest value of a row.
qsizetype Distance(const QString& a, const QString& b, qsizetype limit) {
  if (std::abs(a.size() - b.size()) > limit) return limit + 1;
  std::vector<qsizetype> row(static_cast<std::size_t>(b.size()) + 1);
  for (std::size_t j = 0; j < row.size(); ++j)
    row[j] = static_cast<qsizetype>(j);
  for (qsizetype i = 1; i <= a.size(); ++i) {
    qsizetype diagonal = row[0];
    row[0] = i;
    qsizetype rowMinimum = row[0];
    for (qsizetype j = 1; j <= b.size(); ++j) {
      const auto uj = static_cast<std::size_t>(j);
      const qsizetype above = row[uj];
      const bool same = a[i - 1].toLower() == b[j - 1].toLower();
      row[uj] = std::min({above + 1, row[uj - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = above;
      rowMinimum = std::min(rowMinimum, row[uj]);
    }
    if (rowMinimum > limit) return limit + 1;
  }
  return std::min(row.back(), limit + 1);
}

// How far `name` is from the setting: the nearer of its name and its controls' names, or more
// than `limit`. The start of a name ("width" of "width-mm") is nearest, any other part of it
// near.
qsizetype Nearness(const QString& name, const NamedSetting& setting, qsizetype limit) {
  if (name.size() >= 3 && setting.name.contains(name, Qt::CaseInsensitive)) {
    return setting.name.startsWith(name, Qt::CaseInsensitive) ? 0 : 1;
  }
  qsizetype nearest = Distance(name, setting.name, limit);
  for (const QString& control : setting.controls) {
    nearest = std::min(nearest, Distance(name, control, std::min(limit, nearest)));
  }
  return nearest;
}

// How far a name may be from a setting's to be taken for a slip of the keys.
qsizetype NearEnough(const QString& name) {
  return std::max<qsizetype>(2, name.size() / 3);
}

// The longest name, readable or a control's, that a tab's settings have.
qsizetype LongestName(SealTab tab) {
  qsizetype longest = 0;
  for (const NamedSetting& setting : NamedSettings(tab)) {
    longest = std::max(longest, setting.name.size());
    for (const QString& control : setting.controls)
      longest = std::max(longest, control.size());
  }
  return longest;
}

}  // namespace

std::span<const NamedSetting> NamedSettings(SealTab tab) {
  static const std::vector<NamedSetting> round = RoundNamedSettings();
  static const std::vector<NamedSetting> square = SquareNamedSettings();
  return tab == SealTab::kRound ? round : square;
}

const NamedSetting* FindNamedSetting(SealTab tab, QStringView name) {
  for (const NamedSetting& setting : NamedSettings(tab)) {
    if (setting.name == name) return &setting;
  }
  return nullptr;
}

const NamedSetting* SettingOfControl(SealTab tab, QStringView control) {
  for (const NamedSetting& setting : NamedSettings(tab)) {
    if (setting.controls.contains(control)) return &setting;
  }
  return nullptr;
}

QString ExpectedValue(const NamedSetting& setting) {
  switch (setting.kind) {
    case ValueKind::kText:
      return QStringLiteral("a text");
    case ValueKind::kWholeNumber:
      return QStringLiteral("a whole number from %1 to %2")
          .arg(setting.minValue)
          .arg(setting.maxValue);
    case ValueKind::kDecimal:
      return QStringLiteral("a number from -9999.999 to 9999.999");
    case ValueKind::kBoolean:
      return QStringLiteral("true or false");
    case ValueKind::kChoice:
      return Alternatives(setting.choices);
    case ValueKind::kPattern:
      return QStringLiteral("a picture's number 0..%1, its name or none")
          .arg(seal::kPatternCount - 1);
  }
  return {};
}

QString AllowedValues(const NamedSetting& setting) {
  switch (setting.kind) {
    case ValueKind::kText:
      return QStringLiteral("text");
    case ValueKind::kWholeNumber:
      return QStringLiteral("%1..%2").arg(setting.minValue).arg(setting.maxValue);
    case ValueKind::kDecimal:
      return QStringLiteral("-9999.999..9999.999");
    case ValueKind::kBoolean:
      return QStringLiteral("true|false");
    case ValueKind::kChoice:
      return setting.choices.join(u'|');
    case ValueKind::kPattern:
      return QStringLiteral("0..%1|").arg(seal::kPatternCount - 1) + setting.choices.join(u'|');
  }
  return {};
}

QString ReadableValue(const seal::RoundSealSettings& settings, const NamedSetting& setting) {
  using S = seal::RoundSealSettings;
  const seal::RoundSettingRow& row = *seal::FindRoundSetting(setting.controls.constFirst());
  switch (setting.kind) {
    case ValueKind::kText:
      return seal::SettingText(settings, row);
    case ValueKind::kWholeNumber:
      return QString::number(settings.Spin(std::get<QString S::*>(row.field)));
    case ValueKind::kDecimal:
      return QString::number(static_cast<double>(settings.Float(std::get<QString S::*>(row.field))),
                             'f', 3);
    case ValueKind::kBoolean:
      return settings.*std::get<bool S::*>(row.field) ? QStringLiteral("true")
                                                      : QStringLiteral("false");
    case ValueKind::kChoice:
      for (qsizetype i = 0; i < setting.controls.size(); ++i) {
        const seal::RoundSettingRow& button = *seal::FindRoundSetting(setting.controls[i]);
        if (settings.*std::get<bool S::*>(button.field)) return setting.choices[i];
      }
      return {};
    case ValueKind::kPattern: {
      const int index = settings.*std::get<int S::*>(row.field);
      return index < 0 ? kNoPattern : setting.choices[index];
    }
  }
  return {};
}

QString ReadableValue(const seal::SquareSealSettings& settings, const NamedSetting& setting) {
  using S = seal::SquareSealSettings;
  if (setting.controls.size() > 1) {  // the colour buttons
    for (qsizetype i = 0; i < setting.controls.size(); ++i) {
      const seal::SquareSettingRow& button = *seal::FindSquareSetting(setting.controls[i]);
      if (settings.*std::get<bool S::*>(button.field)) return setting.choices[i];
    }
    return {};
  }
  const seal::SquareSettingRow& row = *seal::FindSquareSetting(setting.controls.constFirst());
  if (setting.controlTexts.isEmpty()) {
    return row.kind == SquareKind::SpinEdit
               ? QString::number(settings.Spin(std::get<QString S::*>(row.field)))
               : seal::SettingText(settings, row);
  }
  const qsizetype item = setting.controlTexts.indexOf(seal::SettingText(settings, row));
  if (item < 0) return {};
  if (setting.kind == ValueKind::kChoice) return setting.choices[item];
  return QString::number(setting.minValue + item);
}

ControlValue ControlValueOf(const NamedSetting& setting, const QString& value) {
  switch (setting.kind) {
    case ValueKind::kText:
      // Checked here too, so that the message names the setting as it was given.
      text::CheckSettingTextLength(setting.name.toLatin1().constData(), value);
      return {setting.controls.constFirst(), value};
    case ValueKind::kWholeNumber:
      return WholeNumberValue(setting, value);
    case ValueKind::kDecimal: {
      const std::optional<long double> number = DecimalInRange(value);
      if (!number) RefuseValue(setting, value);
      return {setting.controls.constFirst(), QString::number(static_cast<double>(*number), 'f', 3)};
    }
    case ValueKind::kBoolean: {
      const std::optional<bool> checked = text::ParseBoolean(value);
      if (!checked) RefuseValue(setting, value);
      return {setting.controls.constFirst(),
              *checked ? QStringLiteral("True") : QStringLiteral("False")};
    }
    case ValueKind::kChoice:
      return ChoiceValue(setting, value);
    case ValueKind::kPattern:
      return PatternValue(setting, value);
  }
  RefuseValue(setting, value);
}

QString ControlExpectedValue(const NamedSetting& setting) {
  if (setting.controls.size() > 1) return QStringLiteral("true or false");
  if (setting.kind == ValueKind::kPattern) {
    return QStringLiteral("a whole number from -1 to %1").arg(seal::kPatternCount - 1);
  }
  if (setting.controlTexts.isEmpty()) return ExpectedValue(setting);
  if (!IsNumberRun(setting.controlTexts)) return Alternatives(setting.controlTexts);
  return QStringLiteral("a whole number from %1 to %2")
      .arg(setting.controlTexts.constFirst(), setting.controlTexts.constLast());
}

QString ControlSettingName(const NamedSetting& setting, const QString& control) {
  if (ControlExpectedValue(setting) == ExpectedValue(setting)) return setting.name;
  return QStringLiteral("%1 given as %2").arg(setting.name, control);
}

ControlValue CheckedControlValue(const NamedSetting& setting, const QString& control,
                                 const QString& value) {
  if (setting.kind == ValueKind::kText) {
    text::CheckSettingTextLength(setting.name.toLatin1().constData(), value);
  }
  if (ControlTakes(setting, value)) return {control, value};
  throw std::invalid_argument(QStringLiteral("%1 takes %2, not \"%3\"")
                                  .arg(ControlSettingName(setting, control),
                                       ControlExpectedValue(setting), text::Excerpt(value))
                                  .toStdString());
}

QString SquareControlRefusal(const QString& control, const QString& text) {
  const NamedSetting& setting = *SettingOfControl(SealTab::kSquare, control);
  if (seal::FindSquareSetting(control)->kind == SquareKind::FontName) {
    return QStringLiteral("%1: no installed font family is called \"%2\"")
        .arg(setting.name, text::Excerpt(text));
  }
  return QStringLiteral("%1 takes %2, not \"%3\"")
      .arg(ControlSettingName(setting, control), ControlExpectedValue(setting),
           text::Excerpt(text));
}

ControlValue ResolveSetting(SealTab tab, const QString& name, const QString& value) {
  if (const NamedSetting* setting = FindNamedSetting(tab, name)) {
    return ControlValueOf(*setting, value);
  }
  if (const NamedSetting* setting = SettingOfControl(tab, name)) {
    return CheckedControlValue(*setting, name, value);
  }
  throw std::invalid_argument(UnknownSettingMessage(tab, name).toStdString());
}

QString NearestNamesHint(SealTab tab, const QString& name) {
  const qsizetype nearEnough = NearEnough(name);
  // A name is at least as far from another as it is longer: past the longest name by more than
  // a slip, no name is near, and measuring a long one (a whole CSV file's first row) would cost
  // time in proportion to its length.
  if (name.size() - LongestName(tab) > nearEnough) return {};
  std::vector<std::pair<qsizetype, QString>> near;
  qsizetype nearest = nearEnough;  // only names at most one farther than the nearest are named
  for (const NamedSetting& setting : NamedSettings(tab)) {
    const qsizetype limit = std::min(nearEnough, nearest + 1);
    const qsizetype distance = Nearness(name, setting, limit);
    if (distance > limit) continue;
    near.emplace_back(distance, setting.name);
    nearest = std::min(nearest, distance);
  }
  std::stable_sort(near.begin(), near.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // Those about as near as the nearest: "frame-hieght" is frame-height, not frame-width.
  QStringList names;
  for (std::size_t i = 0; i < near.size() && i < 3 && near[i].first <= near[0].first + 1; ++i)
    names.append(near[i].second);
  return names.isEmpty() ? QString()
                         : QStringLiteral("; did you mean %1?").arg(Alternatives(names));
}

QString UnknownSettingMessage(SealTab tab, const QString& name) {
  return QStringLiteral("unknown setting \"%1\"%2 (see: sealmaker settings %3)")
      .arg(text::Excerpt(name), NearestNamesHint(tab, name), TabWord(tab));
}

QString TabWord(SealTab tab) {
  return tab == SealTab::kRound ? QStringLiteral("round") : QStringLiteral("square");
}

}  // namespace sealmaker::templates
