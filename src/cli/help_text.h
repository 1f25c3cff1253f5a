// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// Help text laid out for a terminal of 80 columns.
namespace sealmaker::cli {

// The widest a help line is, in columns: one short of the terminal, which would otherwise break
// a full line itself.
inline constexpr int kHelpWidth = 79;

// The columns `text` takes on a terminal: two for each East Asian wide character (CJK
// ideographs and punctuation, kana, Hangul, fullwidth forms), one for any other.
int DisplayWidth(QStringView text);

// `text` broken into lines of at most `width` columns. A line breaks only at a space (which it
// drops) or between two wide characters, never before a closing mark such as "，" or "）" nor
// after an opening one; a line break in `text` is kept. A word wider than `width` stays whole on
// a line of its own.
QStringList WrapText(const QString& text, int width);

// A command's usage after `prefix` ("usage: "), its lines after the first indented as far as the
// prefix reaches, so that they line up under the command: `usage` is "sealmaker render ...",
// with "\n" before each further line.
QString UsageText(const QString& prefix, const QString& usage);

// One row of a help table: an option's names ("-o, --output <OUT>") or an argument's, and what
// it is.
struct HelpRow {
  QString names;
  QString description;
};

// The rows as a table of two columns, each row's names indented by two spaces and its
// description wrapped within kHelpWidth in the second column; names too wide for the column put
// their description on the next line.
QString HelpTable(const QList<HelpRow>& rows);

}  // namespace sealmaker::cli
