// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace sealmaker::seal {

// The characters an arc text places one by one: each UTF-16 unit, except that a surrogate pair (a
// character beyond U+FFFF, such as the name character 𠮷 or an emoji) stays one character. Drawn
// unit by unit, its two halves would each be drawn alone, as two boxes in two places. A text
// without surrogates gives exactly its units, so such a text is laid out as it always was.
QStringList ArcCharacters(const QString& text);

// The share of a full cell that a character's angular shift and its cell width weigh: a double-
// byte character of code page 936 is full width, any other character of the basic plane half.
// Characters beyond U+FFFF are the ideographs of the extension planes and emoji, all full width.
double ArcCellShare(const QString& character);

}  // namespace sealmaker::seal
