// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <span>
#include <vector>

#include "seal/round/round_seal_settings.h"
#include "seal/square/square_seal_settings.h"
#include "template/setting_error.h"

// The readable names of the tabs' settings ("width-mm", "color=blue") beside the controls' object
// names ("SpinEdit4", "Blue=True"), as scripts, batch files and JSON seal files give them. Both
// come from the tabs' settings tables; this is where a readable value becomes a control's text.
namespace sealmaker::templates {

enum class SealTab { kRound, kSquare };

// What a readable setting's value is.
enum class ValueKind {
  kText,         // any text
  kWholeNumber,  // a whole number in minValue..maxValue
  kDecimal,      // a decimal number in -9999.999..9999.999, kept to three decimals
  kBoolean,      // true or false
  kChoice,       // one of `choices`
  kPattern,      // a centre picture: its index 0..24, its name, or none
};

// One readable setting: one control, or the buttons of a radio group as one choice.
struct NamedSetting {
  QString name;          // "width-mm"
  QStringList controls;  // the object names: one, or a radio group's buttons in choice order
  QStringList captions;  // the captions of those controls
  ValueKind kind = ValueKind::kText;
  std::int32_t minValue = 0;  // kWholeNumber
  std::int32_t maxValue = 0;
  QStringList choices;  // kChoice and kPattern: the values by name
  // The text the control takes for each choice, or for each whole number from minValue, when the
  // control is a list whose items are not the values themselves; empty otherwise.
  QStringList controlTexts;
  // kDecimal: the range, and whether an empty value is taken (a size in millimetres left empty
  // keeps the size the other settings give).
  long double decimalMin = -seal::kFloatEditLimit;
  long double decimalMax = seal::kFloatEditLimit;
  bool emptyAllowed = false;
};

// The tab's readable settings in the order of its settings table.
std::span<const NamedSetting> NamedSettings(SealTab tab);

// The readable setting called `name`, or nullptr.
const NamedSetting* FindNamedSetting(SealTab tab, QStringView name);

// The readable setting of the control whose object name is `control`, or nullptr.
const NamedSetting* SettingOfControl(SealTab tab, QStringView control);

// What `setting` takes, in words: "a whole number from 20 to 100", "red, blue, green or purple".
QString ExpectedValue(const NamedSetting& setting);

// What `setting` takes, as `settings` lists it: "20..100", "red|blue|green|purple", "text".
QString AllowedValues(const NamedSetting& setting);

// The value `settings` holds for `setting` in readable form ("40", "blue", "true", "star"); an
// empty text when it holds none (no colour button checked, no list item selected).
QString ReadableValue(const seal::RoundSealSettings& settings, const NamedSetting& setting);
QString ReadableValue(const seal::SquareSealSettings& settings, const NamedSetting& setting);

// One control and the text to set it to, as a template line sets it.
struct ControlValue {
  QString control;
  QString text;
};

// A readable `value` of `setting` as the text its control takes. Throws SettingError
// "NAME takes ..., not "VALUE"" for a value the setting does not allow.
ControlValue ControlValueOf(const NamedSetting& setting, const QString& value);

// What the control of `setting` takes, in words. Most controls take their setting's readable
// values; a radio button takes true or false, a list kept by index its items' indexes
// ("a whole number from 0 to 5"), the pattern list -1 (no pattern) to 24.
QString ControlExpectedValue(const NamedSetting& setting);

// How a message names `setting` given by its control `control`: by the readable name, with the
// control where the control takes other values than the readable name ("color given as Blue").
QString ControlSettingName(const NamedSetting& setting, const QString& control);

// The control `control` of `setting` set to `value`, a text the control holds ("SpinEdit13=150",
// "Blue=True", "ComboBox9=2"), passed on as it stands. The value is checked as a readable value
// is, by the same number parsing and range, and a list's value must be one of its items: a
// template line's reading rules (a text that is no number reads as the minimum) are kept for
// templates. Throws SettingError naming the readable setting ("dpi takes a whole number
// from 96 to 200, not "abc"") and the control as well where it takes other values than the
// readable name ("color given as Blue takes true or false, not "x"").
ControlValue CheckedControlValue(const NamedSetting& setting, const QString& control,
                                 const QString& value);

// How a refused value was given: a text (a --set value, a control's text), or a JSON seal
// file's text or other value, shown as JSON writes it.
enum class RefusedForm { kGiven, kJsonText, kJsonValue };

// The error that refuses `value` for `setting`, saying what the setting takes, or what its
// control `control` takes when `control` is not empty (see ControlSettingName).
SettingError RefusedValue(const NamedSetting& setting, const QString& control, const QString& value,
                          RefusedForm form);

// Why the square tab does not take `text` for its control `control`: no installed font family
// has that name, or the control's list has no such item.
SettingError SquareControlRefusal(const QString& control, const QString& text);

// NAME=VALUE as a script gives it: NAME a readable name, whose VALUE must be one its setting
// allows, or a control's object name, whose VALUE must be one the control holds (see
// CheckedControlValue). Throws SettingError for a value the setting does not take, and
// for an unknown name, then with the nearest names.
ControlValue ResolveSetting(SealTab tab, const QString& name, const QString& value);

// The names of the tab nearest to `name`, when some are near enough to be a slip of the keys.
QStringList NearestNames(SealTab tab, const QString& name);

// "; did you mean width-mm?" with NearestNames, or an empty text when there are none.
QString NearestNamesHint(SealTab tab, const QString& name);

// "unknown setting "NAME"; did you mean ...? (see: sealmaker settings TAB)", the question only
// when some names are near.
SettingError UnknownSetting(SealTab tab, const QString& name);

// The tab's word on the command line: "round" or "square".
QString TabWord(SealTab tab);

}  // namespace sealmaker::templates
