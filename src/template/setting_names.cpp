// SPDX-License-Identifier: GPL-3.0-or-later
#include "template/setting_names.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "seal/patterns/pattern_catalogue.h"
#include "text/excerpt.h"
#include "text/name_choices.h"
#include "text/number_parsing.h"
#include "text/text_limits.h"

namespace sealmaker::templates {
namespace {

using RoundKind = seal::ControlKind;
using SquareKind = seal::SquareControlKind;

// Turns the round and square settings tables into named settings and translates between their
// readable values and the texts their controls hold. Both lists are built on the first request and
// then shared, so the spans and pointers handed out stay valid. A given name is looked up as a
// readable name first, then as a control's; its value is checked and either rewritten for the
// control or passed on as it came. A refused value becomes a SettingError filled from an
// Expectation, and an unknown name is measured against the known ones for a suggestion.
const QString kNoPattern = QStringLiteral("none");

// The setting a row belongs to: the last one when the row is the next button of its radio group.
NamedSetting& SettingFor(std::vector<NamedSetting>& settings, const char* key) {
  const QString name = QString::fromLatin1(key);
  // Comparing with the last setting alone relies on the buttons of a group standing next to each
  // other in the table. A key that came back later would start a second setting of the same name,
  // which FindNamedSetting would not reach.
  if (settings.empty() || settings.back().name != name) {
    NamedSetting setting;
    setting.name = name;
    settings.push_back(setting);
  }
  return settings.back();
}

template <typename Row>
NamedSetting& AddControl(std::vector<NamedSetting>& settings, const Row& row) {
  // The reference points into the vector, so it holds only until the next setting is added; the
  // callers finish with it within one row.
  NamedSetting& setting = SettingFor(settings, row.key);
  setting.controls.append(QString::fromLatin1(row.name));
  setting.captions.append(QString::fromUtf8(row.caption));
  // In a radio group each row adds one control and one choice, so choices[i] is the word for
  // controls[i]. ChoiceValue and ReadableValue rely on these equal positions.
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
      // Nothing to add here: a button's kind and choice were set by AddControl, and a text or font
      // keeps the kind a NamedSetting starts with.
      case RoundKind::RadioButton:
        break;
      case RoundKind::SpinEdit:
        setting.kind = ValueKind::kWholeNumber;
        setting.minValue = row.minValue;
        setting.maxValue = row.maxValue;
        break;
      // The row's bounds are not taken over here, so the range stays the one a NamedSetting starts
      // with; the millimetre sizes below do take theirs from the row.
      case RoundKind::FloatEdit:
        setting.kind = ValueKind::kDecimal;
        break;
      case RoundKind::Millimetres:
        setting.kind = ValueKind::kDecimal;
        setting.decimalMin = row.minValue;
        setting.decimalMax = row.maxValue;
        setting.emptyAllowed = true;
        break;
      case RoundKind::CheckBox:
        setting.kind = ValueKind::kBoolean;
        break;
      case RoundKind::Index:
        setting.kind = ValueKind::kPattern;
        // The names go in by catalogue order, so a pattern's index is also its position in
        // choices, as ReadableValue needs. "none" has to come after them, or it would shift the
        // positions.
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
  // value(0) gives an empty text for an empty list, where operator[] would be out of range.
  const std::optional<std::int32_t> first = text::ParseWholeNumber(values.value(0));
  if (!first) return false;
  for (qsizetype i = 0; i < values.size(); ++i) {
    // Compares texts, not numbers, so the spelling must be the plain one. "1", "2", "4" fails at
    // the third item, where "3" is expected, and the list is then described by its names.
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
  // controlTexts[i] is what the control holds for item i: its position for an Index list, its text
  // otherwise. The readable values are matched to it by position, so itemValues, where given, must
  // run parallel to items.
  for (std::size_t i = 0; i < row.items.size(); ++i) {
    setting.controlTexts.append(row.kind == SquareKind::Index ? QString::number(i)
                                                              : QString::fromUtf8(row.items[i]));
  }
  if (IsNumberRun(values)) {
    setting.kind = ValueKind::kWholeNumber;
    // With no gaps in the run, the first and last value describe it fully, and a number's item is
    // found by subtracting minValue.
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
      // DescribeList chooses the kind from the items themselves, so the same row kind may become a
      // whole number or a choice.
      case SquareKind::ListText:
      case SquareKind::Index:
        DescribeList(setting, row);
        break;
    }
  }
  return settings;
}

[[noreturn]] void RefuseValue(const NamedSetting& setting, const QString& value) {
  // The empty control name makes RefusedValue describe what the readable name takes.
  throw RefusedValue(setting, QString(), value, RefusedForm::kGiven);
}

// What a setting or a control takes, as a refusal's code and values say it.
struct Expectation {
  // The order of these kinds is the order of the rows in kRefusals, which RefusedValue indexes by
  // the kind; a new kind needs its row at the same place.
  enum Kind { kWholeNumber, kNumber, kTrueOrFalse, kChoice, kPattern, kText } kind = kText;
  QStringList values;  // the range, the choices or the last picture's number
};

// The refusals' codes by what is expected (rows) and how the value was given (columns, in the
// order of RefusedForm).
constexpr SettingErrorCode kRefusals[][3] = {
    {SettingErrorCode::kWholeNumberGiven, SettingErrorCode::kWholeNumberText,
     SettingErrorCode::kWholeNumberValue},
    {SettingErrorCode::kNumberGiven, SettingErrorCode::kNumberText, SettingErrorCode::kNumberValue},
    {SettingErrorCode::kTrueOrFalseGiven, SettingErrorCode::kTrueOrFalseText,
     SettingErrorCode::kTrueOrFalseValue},
    {SettingErrorCode::kChoiceGiven, SettingErrorCode::kChoiceText, SettingErrorCode::kChoiceValue},
    {SettingErrorCode::kPatternGiven, SettingErrorCode::kPatternText,
     SettingErrorCode::kPatternValue},
    {SettingErrorCode::kTextGiven, SettingErrorCode::kTextText, SettingErrorCode::kTextValue},
};

// A decimal setting's bound as its range is written: "-9999.999".
QString DecimalText(long double bound) {
  // The fixed form avoids an exponent and keeps three decimals, so a bound of 10 reads "10.000".
  return QString::number(static_cast<double>(bound), 'f', 3);
}

// A decimal setting's empty value, which only a size in millimetres takes.
bool EmptyTaken(const NamedSetting& setting, const QString& value) {
  return setting.emptyAllowed && value.trimmed().isEmpty();
}

// What ExpectedValue says in words.
Expectation SettingExpectation(const NamedSetting& setting) {
  // The values fill the message's placeholders from %3 on, and the refused value takes the next
  // one. Their number must therefore fit the code: two for a range, one for choices, none for a
  // boolean or a text.
  switch (setting.kind) {
    case ValueKind::kText:
      break;
    case ValueKind::kWholeNumber:
      return {Expectation::kWholeNumber,
              {QString::number(setting.minValue), QString::number(setting.maxValue)}};
    case ValueKind::kDecimal:
      return {Expectation::kNumber,
              {DecimalText(setting.decimalMin), DecimalText(setting.decimalMax)}};
    case ValueKind::kBoolean:
      return {Expectation::kTrueOrFalse, {}};
    case ValueKind::kChoice:
      // The choices are joined into one text because the message has a single placeholder for
      // them, however many there are.
      return {Expectation::kChoice, {text::Alternatives(setting.choices)}};
    case ValueKind::kPattern:
      return {Expectation::kPattern, {QString::number(seal::kPatternCount - 1)}};
  }
  return {Expectation::kText, {}};
}

// What ControlExpectedValue says in words.
Expectation ControlExpectation(const NamedSetting& setting) {
  // A button of a radio group is itself checked or not, although its setting takes one of the
  // choices.
  if (setting.controls.size() > 1) return {Expectation::kTrueOrFalse, {}};
  // Has to come before the test for a list: a pattern has no controlTexts and would otherwise be
  // described by its readable values, without the -1 that its control takes for no pattern.
  if (setting.kind == ValueKind::kPattern) {
    return {Expectation::kWholeNumber,
            {QStringLiteral("-1"), QString::number(seal::kPatternCount - 1)}};
  }
  if (setting.controlTexts.isEmpty()) return SettingExpectation(setting);
  // An Index list holds positions, "0", "1" and so on, so it is described as a range of whole
  // numbers even when its readable values are words.
  if (!IsNumberRun(setting.controlTexts)) {
    return {Expectation::kChoice, {text::Alternatives(setting.controlTexts)}};
  }
  return {Expectation::kWholeNumber,
          {setting.controlTexts.constFirst(), setting.controlTexts.constLast()}};
}

// The whole number `value` reads as, when it is one from `min` to `max`.
std::optional<std::int32_t> WholeNumberIn(const QString& value, std::int32_t min,
                                          std::int32_t max) {
  const std::optional<std::int32_t> number = text::ParseWholeNumber(value);
  if (!number || *number < min || *number > max) return std::nullopt;
  return number;
}

// The number `value` reads as, when it lies in the setting's range.
std::optional<long double> DecimalInRange(const NamedSetting& setting, const QString& value) {
  const std::optional<long double> number = text::ParseDecimal(value);
  // Both bounds belong to the range. The number is compared as parsed, before ControlValueOf
  // rounds it to three decimals.
  if (!number || *number < setting.decimalMin || *number > setting.decimalMax) {
    return std::nullopt;
  }
  return number;
}

ControlValue WholeNumberValue(const NamedSetting& setting, const QString& value) {
  const std::optional<std::int32_t> number =
      WholeNumberIn(value, setting.minValue, setting.maxValue);
  if (!number) RefuseValue(setting, value);
  // The range check above keeps the subtraction within the run. For a list "3".."10", the value 5
  // takes controlTexts[2]. Without a list, the parsed number is written out again, not the text as
  // it was typed.
  const QString text = setting.controlTexts.isEmpty()
                           ? QString::number(*number)
                           : setting.controlTexts[*number - setting.minValue];
  return {setting.controls.constFirst(), text};
}

ControlValue ChoiceValue(const NamedSetting& setting, const QString& value) {
  // A list also takes its items as they read in the window ("粗体").
  qsizetype index = setting.choices.indexOf(value);
  // Only a setting with a single control is a list with item texts; a radio group has its choices
  // alone.
  if (index < 0 && setting.controls.size() == 1) index = setting.controlTexts.indexOf(value);
  if (index < 0) RefuseValue(setting, value);
  // Only the chosen button is named; unchecking its neighbours is left to whatever applies the
  // value.
  if (setting.controls.size() > 1) return {setting.controls[index], QStringLiteral("True")};
  return {setting.controls.constFirst(), setting.controlTexts[index]};
}

ControlValue PatternValue(const NamedSetting& setting, const QString& value) {
  const QString& control = setting.controls.constFirst();
  // The readable value for no pattern is this word. A "-1" is refused further down, although the
  // control itself takes it (see ControlTakes).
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
  // A list's text must equal one of its items exactly; no number is parsed here, so another
  // spelling of an item's number is refused.
  if (!setting.controlTexts.isEmpty()) return setting.controlTexts.contains(value);
  switch (setting.kind) {
    case ValueKind::kText:
      // The length of a text is checked by CheckedControlValue before this is asked. A font's name
      // passes too, whether or not such a font is installed.
      return true;
    case ValueKind::kWholeNumber:
      return WholeNumberIn(value, setting.minValue, setting.maxValue).has_value();
    case ValueKind::kDecimal:
      return EmptyTaken(setting, value) || DecimalInRange(setting, value).has_value();
    case ValueKind::kBoolean:
      return text::ParseBoolean(value).has_value();
    case ValueKind::kPattern:
      return WholeNumberIn(value, -1, seal::kPatternCount - 1).has_value();
    case ValueKind::kChoice:
      break;  // a single control of choices is a list, with its items' texts
  }
  return false;
}

// How far `name` is from the setting: the nearer of its name and its controls' names, or more
// than `limit`. The start of a name ("width" of "width-mm") is nearest, any other part of it
// near.
qsizetype Nearness(const QString& name, const NamedSetting& setting, qsizetype limit) {
  // A name of one or two characters would be part of too many names to say anything, so it is
  // measured by edit distance alone.
  if (name.size() >= 3 && setting.name.contains(name, Qt::CaseInsensitive)) {
    return setting.name.startsWith(name, Qt::CaseInsensitive) ? 0 : 1;
  }
  qsizetype nearest = text::EditDistance(name, setting.name, limit);
  for (const QString& control : setting.controls) {
    // The limit shrinks to the best distance so far, since a farther name cannot change the
    // result. The inner min keeps it from growing when the first distance came back above the
    // limit.
    nearest = std::min(nearest, text::EditDistance(name, control, std::min(limit, nearest)));
  }
  return nearest;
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
  // Both lists are built on the first call, whichever tab is asked for. They are const and live as
  // long as the program, so callers may keep pointers to settings and, as ParseSealJson does,
  // subtract them to get an index.
  static const std::vector<NamedSetting> round = RoundNamedSettings();
  static const std::vector<NamedSetting> square = SquareNamedSettings();
  return tab == SealTab::kRound ? round : square;
}

const NamedSetting* FindNamedSetting(SealTab tab, QStringView name) {
  for (const NamedSetting& setting : NamedSettings(tab)) {
    // The match is exact, case included; only the suggestions for an unknown name are lenient.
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
  // Must stay in step with SettingExpectation, which gives the same facts to the error messages.
  // The wording matters beyond display: ControlSettingName and RefusedValue compare it with
  // ControlExpectedValue's to tell whether a control takes other values.
  switch (setting.kind) {
    case ValueKind::kText:
      return QStringLiteral("a text");
    case ValueKind::kWholeNumber:
      return QStringLiteral("a whole number from %1 to %2")
          .arg(setting.minValue)
          .arg(setting.maxValue);
    case ValueKind::kDecimal:
      return QStringLiteral("a number from %1 to %2%3")
          .arg(DecimalText(setting.decimalMin), DecimalText(setting.decimalMax),
               setting.emptyAllowed ? QStringLiteral(", or nothing") : QString());
    case ValueKind::kBoolean:
      return QStringLiteral("true or false");
    case ValueKind::kChoice:
      return text::Alternatives(setting.choices);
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
      // The trailing |"" shows that an empty value is taken too.
      return QStringLiteral("%1..%2%3")
          .arg(DecimalText(setting.decimalMin), DecimalText(setting.decimalMax),
               setting.emptyAllowed ? QStringLiteral("|\"\"") : QString());
    case ValueKind::kBoolean:
      return QStringLiteral("true|false");
    case ValueKind::kChoice:
      return setting.choices.join(u'|');
    case ValueKind::kPattern:
      // The choices already end in "none", so the result reads as the range of numbers, then the
      // names, then "none".
      return QStringLiteral("0..%1|").arg(seal::kPatternCount - 1) + setting.choices.join(u'|');
  }
  return {};
}

QString ReadableValue(const seal::RoundSealSettings& settings, const NamedSetting& setting) {
  using S = seal::RoundSealSettings;
  // The lookup is dereferenced unchecked because the control's name came from the same table.
  // Settings of the other tab must not be passed here.
  const seal::RoundSettingRow& row = *seal::FindRoundSetting(setting.controls.constFirst());
  switch (setting.kind) {
    case ValueKind::kText:
      return seal::SettingText(settings, row);
    case ValueKind::kWholeNumber:
      return QString::number(settings.Spin(std::get<QString S::*>(row.field)));
    case ValueKind::kDecimal:
      // A blank size has no number to write; the empty text it gives becomes null in JsonText.
      if (EmptyTaken(setting, seal::SettingText(settings, row))) return {};
      return QString::number(static_cast<double>(settings.Float(std::get<QString S::*>(row.field))),
                             'f', 3);
    case ValueKind::kBoolean:
      return settings.*std::get<bool S::*>(row.field) ? QStringLiteral("true")
                                                      : QStringLiteral("false");
    case ValueKind::kChoice:
      // The first checked button decides. With none checked the result is empty, and JsonText then
      // leaves the setting out.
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
  // Goes back from the control's text to the item's position, the reverse of WholeNumberValue and
  // ChoiceValue. A text that is no item of the list reads as empty.
  const qsizetype item = setting.controlTexts.indexOf(seal::SettingText(settings, row));
  if (item < 0) return {};
  if (setting.kind == ValueKind::kChoice) return setting.choices[item];
  // For a list "3".."10", the item at position 2 reads as 5.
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
      if (EmptyTaken(setting, value)) return {setting.controls.constFirst(), QString()};
      const std::optional<long double> number = DecimalInRange(setting, value);
      if (!number) RefuseValue(setting, value);
      // The control gets the number in one form, three decimals, however it was typed: "2.5"
      // becomes "2.500".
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
  // Reached only by a kind outside the enumeration, since each case above returns or throws.
  RefuseValue(setting, value);
}

QString ControlExpectedValue(const NamedSetting& setting) {
  // The tests run in the same order as in ControlExpectation, so that the words and the error's
  // values describe the same thing.
  if (setting.controls.size() > 1) return QStringLiteral("true or false");
  if (setting.kind == ValueKind::kPattern) {
    return QStringLiteral("a whole number from -1 to %1").arg(seal::kPatternCount - 1);
  }
  if (setting.controlTexts.isEmpty()) return ExpectedValue(setting);
  if (!IsNumberRun(setting.controlTexts)) return text::Alternatives(setting.controlTexts);
  return QStringLiteral("a whole number from %1 to %2")
      .arg(setting.controlTexts.constFirst(), setting.controlTexts.constLast());
}

QString ControlSettingName(const NamedSetting& setting, const QString& control) {
  // A check box takes true or false under either name, so its readable name is enough. A radio
  // button takes true or false where its setting takes a choice, so the control is named as well.
  if (ControlExpectedValue(setting) == ExpectedValue(setting)) return setting.name;
  return QStringLiteral("%1 given as %2").arg(setting.name, control);
}

ControlValue CheckedControlValue(const NamedSetting& setting, const QString& control,
                                 const QString& value) {
  if (setting.kind == ValueKind::kText) {
    text::CheckSettingTextLength(setting.name.toLatin1().constData(), value);
  }
  // The text is passed on as given, unlike in ControlValueOf, which rewrites numbers and booleans.
  if (ControlTakes(setting, value)) return {control, value};
  throw RefusedValue(setting, control, value, RefusedForm::kGiven);
}

SettingError RefusedValue(const NamedSetting& setting, const QString& control, const QString& value,
                          RefusedForm form) {
  // The control is mentioned only where its values differ from the readable name's; otherwise %2
  // is filled with an empty text.
  const bool byControl =
      !control.isEmpty() && ControlExpectedValue(setting) != ExpectedValue(setting);
  const Expectation expected =
      control.isEmpty() ? SettingExpectation(setting) : ControlExpectation(setting);
  QStringList values = {setting.name,
                        byControl ? QStringLiteral(" given as %1").arg(control) : QString()};
  // The order follows the message's placeholders: name, control, what is expected, and last the
  // refused value.
  values += expected.values;
  values.append(form == RefusedForm::kJsonValue ? value : text::Excerpt(value));
  // A JSON text refused by a whole number setting has row 0 and column 1, which is
  // kWholeNumberText.
  return SettingError(kRefusals[expected.kind][static_cast<int>(form)], values);
}

SettingError SquareControlRefusal(const QString& control, const QString& text) {
  // `control` must be a control of the square tab, as both lookups here are dereferenced
  // unchecked.
  const NamedSetting& setting = *SettingOfControl(SealTab::kSquare, control);
  // A font setting takes any text by its kind, so "takes a text" would not explain the refusal;
  // the message says that the font is missing instead.
  if (seal::FindSquareSetting(control)->kind == SquareKind::FontName) {
    return SettingError(SettingErrorCode::kNoSuchFont, {setting.name, text::Excerpt(text)});
  }
  return RefusedValue(setting, control, text, RefusedForm::kGiven);
}

ControlValue ResolveSetting(SealTab tab, const QString& name, const QString& value) {
  // The readable name is tried first, so it wins if a control has the same name. The two ways
  // differ in what they take: a readable choice here, the control's own text below.
  if (const NamedSetting* setting = FindNamedSetting(tab, name)) {
    return ControlValueOf(*setting, value);
  }
  if (const NamedSetting* setting = SettingOfControl(tab, name)) {
    return CheckedControlValue(*setting, name, value);
  }
  throw UnknownSetting(tab, name);
}

QStringList NearestNames(SealTab tab, const QString& name) {
  text::NearestNames near(name);
  // A name is at least as far from another as it is longer: past the longest name by more than
  // a slip, no name is near, and measuring a long one (a whole CSV file's first row) would cost
  // time in proportion to its length.
  if (name.size() - LongestName(tab) > near.Limit()) return {};
  for (const NamedSetting& setting : NamedSettings(tab)) {
    // The readable name is offered even when a control's name was the nearer one, so a mistyped
    // control name leads to the setting it belongs to.
    near.Offer(setting.name, Nearness(name, setting, near.Limit()));
  }
  return near.Names();
}

QString NearestNamesHint(SealTab tab, const QString& name) {
  const QStringList names = NearestNames(tab, name);
  // Empty when nothing is near, so a caller can append the result to its message without a test.
  return names.isEmpty() ? QString()
                         : QStringLiteral("; did you mean %1?").arg(text::Alternatives(names));
}

SettingError UnknownSetting(SealTab tab, const QString& name) {
  const QStringList names = NearestNames(tab, name);
  // The two codes number their placeholders differently: the tab's word is %2 without a suggestion
  // and %3 after one.
  if (names.isEmpty()) {
    return SettingError(SettingErrorCode::kUnknownSetting, {text::Excerpt(name), TabWord(tab)});
  }
  return SettingError(SettingErrorCode::kUnknownSettingNear,
                      {text::Excerpt(name), text::Alternatives(names), TabWord(tab)});
}

QString TabWord(SealTab tab) {
  return tab == SealTab::kRound ? QStringLiteral("round") : QStringLiteral("square");
}

}  // namespace sealmaker::templates
