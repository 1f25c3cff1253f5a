// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/decimal_format.h"

#include <gtest/gtest.h>

#include <QLocale>

#include "controls/qt_printers.h"
#include "text/number_parsing.h"

namespace sealmaker::controls {
namespace {

TEST(FormatDecimal, WritesFixedNotationWithExactlyTheGivenDecimals) {
  struct Case {
    long double value;
    int decimals;
    const char* expected;
  };
  const Case cases[] = {
      {5.0L, 3, "5.000"},
      {-9999.999L, 3, "-9999.999"},
      {0.0015L, 3, "0.002"},  // half away from zero on the decimal digits, below in binary
      {-2.5L, 0, "-3"},
      {9.9996L, 3, "10.000"},  // the carry adds a digit
      {0.0006L, 3, "0.001"},
      {0.0004L, 3, "0.000"},
      {0.00000012L, 2, "0.00"},
      {12.345L, 0, "12"},
      {1234567.0L, 2, "1234567.00"},  // no digit grouping
      {-0.0004L, 3, "0.000"},         // no "-0.000"
      {-0.0L, 2, "0.00"},
      {0.1L, 18, "0.100000000000000000"},  // 18 significant digits hide the binary error
      {1.0L, 25, "1.000000000000000000"},  // at most 18 decimals
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatDecimal(c.value, c.decimals), QString::fromLatin1(c.expected))
        << static_cast<double>(c.value) << " with " << c.decimals << " decimals";
  }
}

TEST(FormatDecimal, WritesAPointInEveryLocale) {
  for (const char* name : {"de_DE", "fr_FR", "ru_RU", "zh_CN", "C"}) {
    QLocale::setDefault(QLocale(QString::fromLatin1(name)));
    EXPECT_EQ(FormatDecimal(-1.5L, 3), QStringLiteral("-1.500")) << name;
  }
  QLocale::setDefault(QLocale::c());
}

TEST(FormatDecimal, HugeValuesTakeAnExponentThatReadsBack) {
  const QString text = FormatDecimal(1.25e20L, 2);
  EXPECT_EQ(text, QStringLiteral("1.25000000000000000E+20"));
  EXPECT_EQ(text::ParseDecimal(text), 1.25e20L);
  EXPECT_EQ(text::ParseDecimal(QString(text).replace(u'.', u',')), 1.25e20L);
}

}  // namespace
}  // namespace sealmaker::controls
