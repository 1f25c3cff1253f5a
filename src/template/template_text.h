// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include "text/setting_text_error.h"

namespace sealmaker::templates {

// A value as a template line holds it. Every value passes through code page 936 and back, the
// legacy code page of the seal makers' files, so a character the code page lacks (an emoji)
// becomes "?": a file read may hold one, and a template written refuses it first. A line break or
// zero character inside the value becomes "?" as well: written as it is, it would end the line (or
// the whole text) when the file is read again and shift every later line onto the wrong control.
QString TemplateLine(const QString& value);

// The template text of `lines`: every line, the last included, followed by CR LF.
QString JoinTemplateLines(const QStringList& lines);

// Throws TemplateError::Mismatch when `lines` holds fewer than `needed` lines; `tab` names the
// tab in the reason ("round", "square").
void RequireTemplateLines(const QStringList& lines, int needed, const char* tab);

// Throws TemplateError::Mismatch for template line `line` (0-based), whose value a control
// refused with `error`.
[[noreturn]] void ThrowLineMismatch(int line, const text::SettingTextError& error);

// Throws UnstorableCharacterError when `value`, the value of the setting `key` whose control
// has the caption `caption`, holds a character that code page 936 lacks.
void CheckStorableInTemplate(const char* key, const char* caption, const QString& value);

// The template text of `settings` through a tab's settings table: each row that has a template
// line writes its value on it. A value holding a character that code page 936 lacks throws
// UnstorableCharacterError: saved, it would come back as "?".
template <typename Settings, typename Rows>
QString TemplateTextOf(const Settings& settings, const Rows& rows, int lineCount) {
  QStringList lines(lineCount);
  for (const auto& row : rows) {
    if (row.templateLine < 0) continue;
    const QString value = SettingText(settings, row);
    CheckStorableInTemplate(row.key, row.caption, value);
    lines[row.templateLine] = TemplateLine(value);
  }
  return JoinTemplateLines(lines);
}

// `current` with the template `lines` applied through a tab's settings table, row by row in the
// table's order. Nothing is applied when a line is missing or does not fit: the first such line
// throws TemplateError::Mismatch. `tab` names the tab in the reason.
template <typename Settings, typename Rows>
Settings ApplyTemplateLines(const Settings& current, const Rows& rows, const QStringList& lines,
                            int lineCount, const char* tab) {
  RequireTemplateLines(lines, lineCount, tab);
  Settings applied = current;
  for (const auto& row : rows) {
    if (row.templateLine < 0) continue;
    try {
      ApplySettingText(applied, row, lines[row.templateLine]);
    } catch (const text::SettingTextError& error) {
      ThrowLineMismatch(row.templateLine, error);
    }
  }
  return applied;
}

}  // namespace sealmaker::templates
