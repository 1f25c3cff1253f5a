// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/decimal_format.h"

#include <QLocale>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace sealmaker::controls {
namespace {

// A number as decimal digits: value = 0.d1 d2 d3 ... x 10^pointPosition, so pointPosition is the
// count of digits before the decimal point (zero or negative for values below 0.1).
struct DecimalDigits {
  bool negative = false;
  std::string digits;
  int pointPosition = 0;
};

// Integer digits from which fixed notation would need more than the 18 significant digits.
constexpr int kMaxIntegerDigits = kMaxDecimals;

// The value rounded to 18 significant digits. std::to_chars rounds the exact binary value
// correctly and, unlike printf, does not depend on the C locale, which Qt sets from the
// environment.
DecimalDigits ToSignificantDigits(long double value) {
  std::array<char, 64> buffer{};
  const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                     std::chars_format::scientific, kMaxDecimals - 1);
  std::string_view text(buffer.data(), written.ptr);  // "-d.ddd...e+XX"
  DecimalDigits result;
  result.negative = text.starts_with('-');
  if (result.negative) text.remove_prefix(1);
  const std::size_t exponentAt = text.find('e');
  for (const char ch : text.substr(0, exponentAt)) {
    if (ch != '.') result.digits += ch;
  }
  const std::string_view exponentText = text.substr(exponentAt + 1);
  int exponent = 0;
  const char* exponentStart = exponentText.data() + (exponentText.starts_with('+') ? 1 : 0);
  std::from_chars(exponentStart, exponentText.data() + exponentText.size(), exponent);
  result.pointPosition = exponent + 1;
  return result;
}

// Rounds half away from zero on the decimal digits, as the fixed format of the platform does:
// 0.0015 gives 0.002 although its binary value lies just below.
void RoundToDecimals(DecimalDigits& number, int decimals) {
  const int keep = number.pointPosition + decimals;
  if (keep >= static_cast<int>(number.digits.size())) return;
  if (keep < 0) {
    number.digits.clear();
    return;
  }
  const bool roundUp = number.digits[static_cast<std::size_t>(keep)] >= '5';
  number.digits.resize(static_cast<std::size_t>(keep));
  if (!roundUp) return;
  for (auto digit = number.digits.rbegin(); digit != number.digits.rend(); ++digit) {
    if (*digit != '9') {
      ++*digit;
      return;
    }
    *digit = '0';
  }
  // Every kept digit was a 9 (or none was kept): the carry adds a leading digit.
  number.digits.insert(number.digits.begin(), '1');
  ++number.pointPosition;
}

char DigitAt(const DecimalDigits& number, int index) {
  if (index < 0 || index >= static_cast<int>(number.digits.size())) return '0';
  return number.digits[static_cast<std::size_t>(index)];
}

QString ToFixed(const DecimalDigits& number, int decimals, QChar separator) {
  QString text;
  const bool isZero = number.digits.find_first_not_of('0') == std::string::npos;
  if (number.negative && !isZero) text += u'-';
  if (number.pointPosition <= 0) text += u'0';
  for (int i = 0; i < number.pointPosition; ++i)
    text += QChar::fromLatin1(DigitAt(number, i));
  if (decimals > 0) text += separator;
  for (int i = 0; i < decimals; ++i) {
    text += QChar::fromLatin1(DigitAt(number, number.pointPosition + i));
  }
  return text;
}

// "d.ddd...E+XX" with all 18 significant digits.
QString ToExponentForm(const DecimalDigits& number, QChar separator) {
  QString text;
  if (number.negative) text += u'-';
  text += QChar::fromLatin1(number.digits.front());
  text += separator;
  text += QString::fromLatin1(number.digits.data() + 1,
                              static_cast<qsizetype>(number.digits.size() - 1));
  const int exponent = number.pointPosition - 1;
  text += u'E';
  text += exponent < 0 ? u'-' : u'+';
  text += QStringLiteral("%1").arg(std::abs(exponent), 2, 10, QChar(u'0'));
  return text;
}

}  // namespace

QString FormatDecimal(long double value, int decimals) {
  constexpr QChar separator = u'.';
  decimals = std::clamp(decimals, 0, kMaxDecimals);
  if (std::isnan(value)) return QStringLiteral("NAN");
  if (std::isinf(value)) return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
  DecimalDigits number = ToSignificantDigits(value);
  if (number.pointPosition > kMaxIntegerDigits) return ToExponentForm(number, separator);
  RoundToDecimals(number, decimals);
  return ToFixed(number, decimals, separator);
}

QChar CurrentDecimalSeparator() {
  const QString separator = QLocale().decimalPoint();
  return separator.isEmpty() ? QChar(u'.') : separator.front();
}

}  // namespace sealmaker::controls
