// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChar>
#include <QString>

namespace sealmaker::controls {

// Most decimals a float edit shows; also the count of significant digits a formatted number keeps,
// about what an 80-bit extended value can hold.
inline constexpr int kMaxDecimals = 18;

// `value` in fixed notation as a float edit writes it: an optional minus sign, the integer digits
// without grouping and, when `decimals` > 0, "." followed by exactly `decimals` digits. The point
// is the same in every locale, so that templates hold the same bytes wherever they are saved.
// The value is taken to 18 significant digits, then rounded half away from zero on its decimal
// digits to `decimals` (0..18) decimals. A value that rounds to zero has no minus sign ("0.000",
// never "-0.000"). A value of 10^18 or more, which fixed notation cannot hold in 18 digits, is
// written in exponent form ("1.23...E+20"), which the float edit reads back.
QString FormatDecimal(long double value, int decimals);

// The decimal separator of the user's locale at this moment ("." for Chinese and English, "," for
// German); only the spin edits' key filter looks at it.
QChar CurrentDecimalSeparator();

}  // namespace sealmaker::controls
