// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

#include "text/setting_text_error.h"

namespace sealmaker::text {

// The most characters a text setting holds (a seal text, a rider, a font name, an edit's text):
// far past what fits on any seal, and a bound on what one value can cost to draw.
inline constexpr qsizetype kMaxSettingTextLength = 1000;

// The characters (code points) of `value`: a character beyond U+FFFF, written as a surrogate
// pair of two UTF-16 code units, counts once; a lone surrogate half counts as one.
inline qsizetype CharacterCount(QStringView value) {
  qsizetype count = value.size();
  for (qsizetype i = 0; i + 1 < value.size(); ++i) {
    if (value[i].isHighSurrogate() && value[i + 1].isLowSurrogate()) {
      --count;
      ++i;
    }
  }
  return count;
}

// Throws SettingTextError "NAME takes at most 1000 characters, not N" when `value` holds
// more than kMaxSettingTextLength characters; `name` is the setting's name.
inline void CheckSettingTextLength(const char* name, const QString& value) {
  // A character takes one or two code units: a text of no more code units than the limit holds
  // no more characters, and needs no counting.
  if (value.size() <= kMaxSettingTextLength) return;
  const qsizetype characters = CharacterCount(value);
  if (characters <= kMaxSettingTextLength) return;
  throw SettingTextError(SettingTextErrorCode::kTooManyCharacters,
                         {QLatin1StringView(name), QString::number(kMaxSettingTextLength),
                          QString::number(characters)});
}

}  // namespace sealmaker::text
