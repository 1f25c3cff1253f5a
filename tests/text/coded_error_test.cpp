// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/coded_error.h"

#include <gtest/gtest.h>

#include "text/csv_reader.h"

namespace sealmaker {
namespace {

TEST(FillPlaceholders, PutsEachValueInItsPlaceOnce) {
  const struct {
    const char* format;
    QStringList values;
    const char* text;
  } kCases[] = {
      {"%1 x %2 pixels", {"12", "34"}, "12 x 34 pixels"},
      {"%2 before %1", {"a", "b"}, "b before a"},
      // A value is not read again: a file called "%2" keeps its name.
      {"cannot read %1: %2", {"%2.tpl", "no such file"}, "cannot read %2.tpl: no such file"},
      {"%1 and %3", {"a"}, "a and %3"},
      {"100% of %1", {"it"}, "100% of it"},
      {"ends in %", {}, "ends in %"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(FillPlaceholders(QString::fromUtf8(c.format), c.values), QString::fromUtf8(c.text))
        << c.format;
  }
}

TEST(CodedError, CarriesItsCodeAndValuesAndTheEnglishText) {
  const text::CsvError error(text::CsvErrorCode::kUnclosedQuote, {"7"});
  EXPECT_EQ(error.ErrorCode(), text::CsvErrorCode::kUnclosedQuote);
  EXPECT_EQ(error.Values(), QStringList{"7"});
  EXPECT_STREQ(error.what(), "CSV line 7: a quoted field has no closing quote");
  EXPECT_EQ(error.Cause(), nullptr);
  EXPECT_EQ(PlaceholderCount(QString::fromUtf8(ErrorFormat(error.ErrorCode()))), 1);
}

}  // namespace
}  // namespace sealmaker
