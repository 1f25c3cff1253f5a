// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace sealmaker::text {

// Whole number as spin edits and template index lines read it: blanks before the number, an
// optional sign, decimal digits, nothing after; the value must fit 32 bits.
std::optional<std::int32_t> ParseWholeNumber(const QString& text);

// Decimal number as the float edits read it: blanks around it, an optional sign, digits with at
// most one decimal separator, an optional exponent. The separator is "." or ",", whatever the
// locale: a template or a --set value written on a machine that writes decimal commas reads the
// same as one written with points (float edits never group digits, so "," cannot mean thousands).
// A text with neither a digit nor a separator after the sign fails ("-" alone), as does a value
// beyond the extended range.
std::optional<long double> ParseDecimal(const QString& text);

// True for the characters ParseDecimal takes as the decimal separator.
bool IsDecimalSeparator(QChar ch);

// A spin edit's value: its text as a whole number, or `minValue` when the text is not one.
// Out-of-range numbers are not clamped: the user may still be typing.
std::int32_t ReadSpinEditValue(const QString& text, std::int32_t minValue);

// A float edit's value: an empty text, "-" or a separator alone read 0; any other unreadable
// text reads `minValue`; the result is clamped to minValue..maxValue.
long double ReadFloatEditValue(const QString& text, long double minValue, long double maxValue);

// A boolean of a template line or a --set value: a decimal number is true when not zero;
// otherwise "True" or "False" in any case. Anything else, an empty text included, is no boolean.
std::optional<bool> ParseBoolean(const QString& text);

}  // namespace sealmaker::text
