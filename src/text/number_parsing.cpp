// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/number_parsing.h"

#include <charconv>
#include <limits>
#include <string>

namespace sealmaker::text {
namespace {

// Reads numbers and booleans from edit and template text without consulting the locale.
// ParseWholeNumber adds up the digits itself, while ParseDecimal checks the text and builds an
// ASCII copy for from_chars. Both return nothing for unreadable text: the two edit readers then
// fall back to the minimum, and ParseBoolean goes on to try the words.
bool IsBlank(QChar ch) {
  return ch == u' ' || ch == u'\t';
}
bool IsDigit(QChar ch) {
  return ch >= u'0' && ch <= u'9';
}

}  // namespace

std::optional<std::int32_t> ParseWholeNumber(const QString& text) {
  qsizetype i = 0;
  while (i < text.size() && IsBlank(text[i]))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
    negative = text[i] == u'-';
    ++i;
  }
  // Nothing is left after the blanks and sign: an empty text, blanks alone or a lone "-".
  if (i == text.size()) return std::nullopt;
  std::int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    if (!IsDigit(text[i])) return std::nullopt;
    magnitude = magnitude * 10 + (text[i].unicode() - u'0');
    // One above the maximum is let through because -2147483648 has that magnitude. Testing after
    // every digit also keeps the 64-bit sum from overflowing on a long text.
    if (magnitude > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) return std::nullopt;
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  // Refuses 2147483648 without a minus sign, the one magnitude the loop lets through too far.
  if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

bool IsDecimalSeparator(QChar ch) {
  return ch == u'.' || ch == u',';
}

std::optional<long double> ParseDecimal(const QString& text) {
  // Validate by hand, then let strtold convert a plain C-locale copy.
  std::string plain;
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n && IsBlank(text[i]))
    ++i;
  if (i < n && (text[i] == u'+' || text[i] == u'-'))
    plain += static_cast<char>(text[i++].unicode());
  bool sawDigitOrSeparator = false;
  bool sawSeparator = false;
  for (; i < n; ++i) {
    if (IsDigit(text[i])) {
      plain += static_cast<char>(text[i].unicode());
    } else if (IsDecimalSeparator(text[i]) && !sawSeparator) {
      sawSeparator = true;
      plain += '.';
    } else {
      // A second separator ends the loop as well, so "1.2.3" stops at the second point and fails
      // the end test below.
      break;
    }
    sawDigitOrSeparator = true;
  }
  if (!sawDigitOrSeparator) return std::nullopt;
  if (i < n && (text[i] == u'e' || text[i] == u'E')) {
    // Written in lower case whatever was typed, since the range check below searches for 'e'.
    plain += 'e';
    ++i;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
      plain += static_cast<char>(text[i++].unicode());
    const qsizetype digitsStart = i;
    while (i < n && IsDigit(text[i]))
      plain += static_cast<char>(text[i++].unicode());
    // An exponent needs a digit, so "1e" and "1e+" fail. This also guarantees a character after
    // 'e' for the range check.
    if (i == digitsStart) return std::nullopt;
  }
  while (i < n && IsBlank(text[i]))
    ++i;
  if (i != n) return std::nullopt;
  // from_chars wants a digit somewhere: "." and "-." are zero.
  if (plain.find_first_of("0123456789") == std::string::npos) return 0.0L;
  // from_chars, unlike strtold, ignores the locale: the separator is already a full stop here.
  const char* first = plain.data();
  if (*first == '+') ++first;  // from_chars takes a minus sign only
  long double value = 0.0L;
  const auto [end, error] = std::from_chars(first, plain.data() + plain.size(), value);
  if (error == std::errc::result_out_of_range) {
    // Underflow reads as zero; overflow is beyond the extended range.
    const auto exponent = plain.find('e');
    // from_chars gives one error code for both cases, so the exponent's sign decides: "1e-9999"
    // reads 0, "1e9999" reads nothing.
    if (exponent != std::string::npos && plain[exponent + 1] == '-') return 0.0L;
    return std::nullopt;
  }
  if (error != std::errc() || end != plain.data() + plain.size()) return std::nullopt;
  return value;
}

std::int32_t ReadSpinEditValue(const QString& text, std::int32_t minValue) {
  // 99999999999 does not fit 32 bits and so also reads as minValue, unlike a number that is merely
  // outside the edit's range.
  return ParseWholeNumber(text).value_or(minValue);
}

long double ReadFloatEditValue(const QString& text, long double minValue, long double maxValue) {
  QString s = text.trimmed();
  // Without this, an empty text or "-" would fail to parse and read minValue. The 0 is still
  // clamped below: with a minimum of 5, an empty edit gives 5.
  if (s.isEmpty() || s == u"-" || (s.size() == 1 && IsDecimalSeparator(s.front())))
    s = QStringLiteral("0");
  long double value = ParseDecimal(s).value_or(minValue);
  if (value < minValue) value = minValue;
  if (value > maxValue) value = maxValue;
  return value;
}

std::optional<bool> ParseBoolean(const QString& text) {
  // Blanks are accepted around a number but not around a word: " 1 " is true, " True" is no
  // boolean.
  if (const auto number = ParseDecimal(text)) return *number != 0.0L;
  if (text.compare(u"True", Qt::CaseInsensitive) == 0) return true;
  if (text.compare(u"False", Qt::CaseInsensitive) == 0) return false;
  return std::nullopt;
}

}  // namespace sealmaker::text
