// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>

#include "seal/round/round_seal_settings.h"
#include "seal/square/square_seal_composer.h"
#include "seal/square/square_seal_settings.h"
#include "template/setting_names.h"

// JSON seal files: one object of readable setting names and their values, any subset of a tab's
// settings ({"dpi": 150, "color": "blue"}); the rest keep their defaults. The key "seal" says
// which tab the file is for. Files written by the program hold every setting, in the order of the
// tab's settings table; a size in millimetres left empty is null.
namespace sealmaker::templates {

// What a JSON seal file gives.
struct SealJson {
  std::optional<SealTab> tab;  // its "seal" key, when it has one
  QList<ControlValue> values;  // the controls it sets, in the order of the tab's settings table
};

// Reads a JSON seal file's bytes for `tab`. Numbers, booleans and texts must be of the type their
// setting takes; a control's object name takes the text its control holds, as a text, a number
// or a boolean, checked as CheckedControlValue checks it. Throws SettingError naming
// the setting for a value of the wrong type or range, an unknown name
// (with the nearest), a key given twice, a setting given by its name and its control's name, a
// "seal" of the other tab, and for bytes that are no JSON object; text::SettingTextError for a
// text of more than 1000 characters.
SealJson ParseSealJson(QByteArrayView bytes, SealTab tab);

// The tab the file's "seal" key names, or nothing; throws as ParseSealJson for bytes that are no
// JSON object or a "seal" that names no tab.
std::optional<SealTab> SealJsonTab(QByteArrayView bytes);

// A JSON seal file may name a picture seal instead, {"picture": "seal.png"}: the seal is then
// that picture, a path the command reading the file resolves. The drawn seals' readers
// (ParseSealJson) do not know the key, so such a file draws no round or square seal by mistake.
inline constexpr char kPictureKey[] = "picture";

// The "picture" of a JSON seal file as written; nothing when it has none. Throws as
// ParseSealJson does for bytes that are no JSON object, SettingError kPictureText for a value
// that is no text.
std::optional<QString> SealJsonPicture(QByteArrayView bytes);

// The round tab's defaults with the file's values set, as a template line sets them.
seal::RoundSealSettings RoundSealOfJson(const SealJson& json, const QString& defaultFace);

// Sets the file's values on the square seal one by one, each taking the effect its control's
// change handler gives it, as --set does. Throws SettingError for a font or a list item
// the tab does not have; the values before it are then set.
void ApplySquareJson(seal::SquareSealComposer& composer, const SealJson& json);

// Every setting of the tab as a JSON seal file, UTF-8: {"seal": "round", "font": ..., ...}.
QByteArray SealJsonText(const seal::RoundSealSettings& settings);
QByteArray SealJsonText(const seal::SquareSealSettings& settings);

// True when `fileName` names a JSON seal file (".json", in any case).
bool IsSealJsonFile(const QString& fileName);

// The bytes of a JSON seal file of at most 1 MB, as a template; throws TemplateError when it
// cannot be read.
QByteArray ReadSealJsonFile(const QString& fileName);

// A JSON seal file is written by SaveSettingsFile (template_file.h).

}  // namespace sealmaker::templates
