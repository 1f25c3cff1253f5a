// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace sealmaker::text {

// The most characters of an outside value that a message repeats.
inline constexpr qsizetype kExcerptLength = 40;

// `value` as a message repeats it: control characters (a line break, a zero character) shown as
// "?", and a value longer than `maxLength` cut there and ended with "…", so that a message stays
// one short line whatever was given.
QString Excerpt(const QString& value, qsizetype maxLength = kExcerptLength);

}  // namespace sealmaker::text
