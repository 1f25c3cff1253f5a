// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/number_parsing.h"

#include <gtest/gtest.h>

namespace sealmaker::text {
namespace {

TEST(WholeNumber, ReadsSignedDecimalsAndRejectsTheRest) {
  struct Case {
    const char16_t* text;
    std::optional<std::int32_t> value;
  };
  // Blanks are accepted before the number but not after it. Leading zeros do not change the base,
  // so "040" is 40. The smallest value is written as a subtraction because 2147483648 does not fit
  // an int. One step beyond either limit must give no value and not wrap around.
  const Case cases[] = {
      {u"40", 40},
      {u"040", 40},
      {u"-4", -4},
      {u"+7", 7},
      {u"  12", 12},
      {u"", {}},
      {u"-", {}},
      {u"abc", {}},
      {u"1.5", {}},
      {u"12 ", {}},
      {u"2147483647", 2147483647},
      {u"-2147483648", -2147483647 - 1},
      {u"2147483648", {}},
      {u"99999999999999999999", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseWholeNumber(QString::fromUtf16(c.text)), c.value)
        << QString::fromUtf16(c.text).toStdString();
  }
}

TEST(SpinEditValue, UnreadableTextReadsTheMinimumAndNothingIsClamped) {
  // The second argument is only the fallback for text that is no number. It does not limit
  // readable values.
  EXPECT_EQ(ReadSpinEditValue(QStringLiteral("abc"), 20), 20);
  EXPECT_EQ(ReadSpinEditValue(QString(), 20), 20);
  EXPECT_EQ(ReadSpinEditValue(QStringLiteral("500"), 20), 500);
}

TEST(Decimal, ParsesLikeTheFloatEdit) {
  struct Case {
    const char16_t* text;
    std::optional<long double> value;
  };
  // A comma works as the decimal sign, never as a thousands separator, so "1,5" is 1.5 and a
  // second sign of either kind makes the text unreadable. Blanks are allowed on both sides here,
  // unlike in whole numbers. A lone "." reads as zero while a lone "-" gives no value, and so does
  // an exponent too large for the type.
  const Case cases[] = {
      {u"0.000", 0.0L}, {u" -1.5 ", -1.5L}, {u"5", 5.0L},     {u"1e3", 1000.0L},  {u".5", 0.5L},
      {u".", 0.0L},     {u"-", {}},         {u"", {}},        {u"1.2.3", {}},     {u"1,5", 1.5L},
      {u"abc", {}},     {u"1e", {}},        {u"1e99999", {}}, {u"-0,25", -0.25L}, {u",5", 0.5L},
      {u"1,2.3", {}},   {u"1,234,5", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseDecimal(QString::fromUtf16(c.text)), c.value)
        << QString::fromUtf16(c.text).toStdString();
  }
}

TEST(FloatEditValue, EmptyAndLoneSignsReadZeroOtherGarbageTheMinimumAndValuesAreClamped) {
  // The result depends on why the text is unreadable: nothing typed yet, or just a sign, reads as
  // 0, but "x" reads as the lower limit. Readable numbers are clamped, so 12345 becomes 9999.999.
  const long double lo = -9999.999L;
  const long double hi = 9999.999L;
  EXPECT_EQ(ReadFloatEditValue(QString(), lo, hi), 0.0L);
  EXPECT_EQ(ReadFloatEditValue(QStringLiteral("  "), lo, hi), 0.0L);
  EXPECT_EQ(ReadFloatEditValue(QStringLiteral("-"), lo, hi), 0.0L);
  EXPECT_EQ(ReadFloatEditValue(QStringLiteral("."), lo, hi), 0.0L);
  EXPECT_EQ(ReadFloatEditValue(QStringLiteral(","), lo, hi), 0.0L);
  EXPECT_EQ(ReadFloatEditValue(QStringLiteral("-9999,998"), lo, hi), -9999.998L);
  EXPECT_EQ(ReadFloatEditValue(QStringLiteral("x"), lo, hi), lo);
  EXPECT_EQ(ReadFloatEditValue(QStringLiteral("12345"), lo, hi), hi);
  EXPECT_EQ(ReadFloatEditValue(QStringLiteral("0.001"), lo, hi), 0.001L);
  // A range that excludes zero clamps the empty text's zero too.
  EXPECT_EQ(ReadFloatEditValue(QString(), 1.0L, 2.0L), 1.0L);
}

TEST(Boolean, NumbersAndTrueFalseInAnyCase) {
  struct Case {
    const char16_t* text;
    std::optional<bool> value;
  };
  // Any number other than zero is true, and blanks around it are ignored. Other words and empty
  // text give no value, which differs from false.
  const Case cases[] = {
      {u"True", true}, {u"FALSE", false}, {u"true", true}, {u"1", true}, {u"-1", true},
      {u"0", false},   {u"0.0", false},   {u" 2 ", true},  {u"yes", {}}, {u"", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseBoolean(QString::fromUtf16(c.text)), c.value)
        << QString::fromUtf16(c.text).toStdString();
  }
}

}  // namespace
}  // namespace sealmaker::text
