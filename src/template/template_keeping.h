// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <algorithm>

#include "seal/round/round_seal_settings.h"
#include "seal/square/square_seal_settings.h"
#include "text/coded_error.h"

// What a template keeps. A template (.tpl) is a file format with a fixed number of lines, one for
// each setting the settings table gives a template line; the settings added since have none and
// live in JSON seal files and on the command line only. Saving a template that would lose one of
// them is refused (the window offers the JSON seal file instead).
namespace sealmaker::templates {

// %1: the settings by readable name, joined by kLostSettingsSeparator ("double-ring-thickness").
#define SEALMAKER_TEMPLATE_KEEP_ERRORS(X)                                                    \
  X(kSettingsNotKept,                                                                        \
    "a template (.tpl) cannot keep %1; write a JSON seal file instead (--format json or an " \
    "output ending in .json)")
SEALMAKER_ERROR_CODES(TemplateKeepErrorCode, SEALMAKER_TEMPLATE_KEEP_ERRORS)

// What stands between the names of kSettingsNotKept's %1.
inline constexpr char kLostSettingsSeparator[] = ", ";

// A template that would lose settings, refused before anything is written.
using TemplateKeepError = CodedErrorOf<TemplateKeepErrorCode>;

// Whether templates keep the setting of a settings table's row (a RoundSettingRow or a
// SquareSettingRow): it has a line in the template file.
template <typename Row>
constexpr bool KeptByTemplates(const Row& row) {
  return row.templateLine >= 0;
}

// The number of lines of a tab's template: one for each row of its settings table that templates
// keep.
template <typename Rows>
int TemplateLineCount(const Rows& rows) {
  return static_cast<int>(std::count_if(std::begin(rows), std::end(rows),
                                        [](const auto& row) { return KeptByTemplates(row); }));
}

// A setting a template would lose.
struct LostSetting {
  QString name;  // readable ("double-ring-thickness"); the window shows it with its caption
};

// The settings of `settings` that templates do not keep and that differ from their defaults (as
// a control's text: "04" is not "4"), in the order of the tab's table; a radio group once. Empty
// when a template keeps everything the settings hold.
QList<LostSetting> SettingsTemplatesLose(const seal::RoundSealSettings& settings);
QList<LostSetting> SettingsTemplatesLose(const seal::SquareSealSettings& settings);

// The refusal to save a template that would lose `lost` (not empty).
TemplateKeepError TemplateLossError(const QList<LostSetting>& lost);

// Throws TemplateLossError when a template of `settings` would lose a setting.
template <typename Settings>
void RequireKeptByTemplates(const Settings& settings) {
  if (const QList<LostSetting> lost = SettingsTemplatesLose(settings); !lost.isEmpty()) {
    throw TemplateLossError(lost);
  }
}

}  // namespace sealmaker::templates
