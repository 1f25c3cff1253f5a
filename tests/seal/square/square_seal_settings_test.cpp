// SPDX-License-Identifier: GPL-3.0-or-later
#include "seal/square/square_seal_settings.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QStringList>
#include <string>
#include "text/setting_text_error.h"

namespace sealmaker::seal {
namespace {

using S = SquareSealSettings;

// Finds a row by its control name, such as "ComboBox2", which must be in the table; a missing name
// is reported with its text.
const SquareSettingRow& Row(const char* name) {
  const SquareSettingRow* row = FindSquareSetting(QString::fromLatin1(name));
  EXPECT_NE(row, nullptr) << name;
  return *row;
}

TEST(SquareSettingsTable, HoldsTheFifteenTemplateLinesInFileOrder) {
  // The order of a square template file; a change here breaks every saved file.
  const char* const kFileOrder[] = {"CombFont2",  "Edit1",      "SpinEdit17", "SpinEdit19",
                                    "SpinEdit23", "SpinEdit24", "ComboBox2",  "ComboBox7",
                                    "ComboBox8",  "ComboBox9",  "ComboBox10", "RBred",
                                    "RBblue",     "RBGreen",    "RBPurple"};
  // The settings added since have no line and follow them.
  ASSERT_GE(SquareSettingRows().size(), std::size(kFileOrder));
  // Walks the expected names and the template lines together. The increment sits in the last check
  // of the loop, so both checks of a row use the same number.
  int line = 0;
  // Taking the first fifteen rows needs at least that many, which is why the size check above is
  // an ASSERT and ends the test.
  for (const SquareSettingRow& row : SquareSettingRows().first(std::size(kFileOrder))) {
    EXPECT_EQ(std::string(row.name), kFileOrder[line]);
    EXPECT_EQ(row.templateLine, line++) << row.name;
  }
  for (const SquareSettingRow& row : SquareSettingRows().subspan(std::size(kFileOrder)))
    EXPECT_EQ(row.templateLine, -1) << row.name;
}

TEST(SquareSettings, DefaultsAreTheControlsAtStart) {
  const S s = S::Defaults(QStringLiteral("Some Face"));
  // Collects the settings as written texts in table order, so one comparison covers both order and
  // values. A row added to the table needs its default added to the list below, at the same place.
  QStringList lines;
  for (const SquareSettingRow& row : SquareSettingRows())
    lines << SettingText(s, row);
  EXPECT_EQ(lines, (QStringList{"Some Face", "澄岫岚垣", "88", "88", "18", "18", "4", "25", "常规",
                                "1", "6", "True", "False", "False", "False",
                                // the millimetre seal's settings: off, and today's column order
                                "", "", "300", "从左到右", "无",
                                // aged ink and security lines: off
                                "0", "1", "0", "0", "8", "0", "360"}));
  // These two settings are written as an index, "1" and "6" in the list above, while ItemText
  // gives the text of the item at that index.
  EXPECT_EQ(s.ItemText(&S::columnChars), QStringLiteral("每列2个汉字"));
  EXPECT_EQ(s.ItemText(&S::charStep), QStringLiteral("6"));
}

TEST(SquareSettings, SpinTextsReadAsTheirNumberOrTheMinimum) {
  S s = S::Defaults({});
  // The minimum of 30 only replaces text that is not a number: "-5" is below it and still reads as
  // -5.
  const std::pair<const char16_t*, int> cases[] = {
      {u"120", 120}, {u"", 30}, {u"abc", 30}, {u"999", 999}, {u"-5", -5}};
  for (const auto& [text, value] : cases) {
    s.frameHeight = QString::fromUtf16(text);
    EXPECT_EQ(s.Spin(&S::frameHeight), value) << s.frameHeight.toStdString();
  }
  s.frameTop = QStringLiteral("x");
  // The fallback belongs to the field: 15 for the top, against 30 for the height.
  EXPECT_EQ(s.Spin(&S::frameTop), 15);
}

// For these lists the result of ApplySettingText tells whether an item matched; without a match
// the setting keeps its earlier value.
TEST(SquareSettings, ListTextsSelectOnlyTheirItems) {
  S s = S::Defaults({});
  EXPECT_TRUE(ApplySettingText(s, Row("ComboBox2"), QStringLiteral("10")));
  EXPECT_EQ(s.framePen, QStringLiteral("10"));
  // Matching is exact: " 8" fails for its leading space, and "常规" is an item of another list.
  for (const char* value : {"11", "", " 8", "常规"}) {
    EXPECT_FALSE(ApplySettingText(s, Row("ComboBox2"), QString::fromUtf8(value))) << value;
    EXPECT_EQ(s.framePen, QStringLiteral("10")) << value;
  }
  EXPECT_TRUE(ApplySettingText(s, Row("ComboBox8"), QStringLiteral("粗体")));
  EXPECT_FALSE(ApplySettingText(s, Row("ComboBox7"), QStringLiteral("31")));
  EXPECT_EQ(s.textSize, QStringLiteral("25"));
}

TEST(SquareSettings, FontNamesMustBeInstalledFamilies) {
  S s = S::Defaults(QStringLiteral("Start Face"));
  EXPECT_FALSE(ApplySettingText(s, Row("CombFont2"), QStringLiteral("No Such Face 12345")));
  // Defaults takes the face name as given, installed or not; only applying a text checks it
  // against the installed families.
  EXPECT_EQ(s.font, QStringLiteral("Start Face"));
  const QStringList families = QFontDatabase::families();
  // Reading the last family needs a list that is not empty, so the test stops here without fonts.
  ASSERT_FALSE(families.isEmpty());
  EXPECT_TRUE(ApplySettingText(s, Row("CombFont2"), families.last()));
  EXPECT_EQ(s.font, families.last());
}

TEST(SquareSettings, IndexListsTakeWholeNumbersWithTheirOwnFallbacks) {
  struct Case {
    const char* row;
    const char* value;
    int index;
  };
  // A whole number outside the list selects nothing (-1), but text that is no whole number selects
  // a fallback: 3 for ComboBox9, 5 for ComboBox10. The trailing space in "2 " makes it such a
  // text.
  const Case cases[] = {
      {"ComboBox9", "0", 0},    {"ComboBox9", "5", 5},    {"ComboBox9", "6", -1},
      {"ComboBox9", "-1", -1},  {"ComboBox9", "x", 3},    {"ComboBox9", "", 3},
      {"ComboBox9", "2 ", 3},   {"ComboBox10", "13", 13}, {"ComboBox10", "14", -1},
      {"ComboBox10", "1.5", 5},
  };
  for (const Case& c : cases) {
    // Fresh defaults for each case, with indexes 1 and 6. Both differ from the fallbacks 3 and 5,
    // so a fallback seen here was really written.
    S s = S::Defaults({});
    // True even for "x" or "6": unlike the text lists, an index list takes any of these texts and
    // changes its setting.
    EXPECT_TRUE(ApplySettingText(s, Row(c.row), QString::fromUtf8(c.value)));
    const int index = std::string(c.row) == "ComboBox9" ? s.columnChars : s.charStep;
    EXPECT_EQ(index, c.index) << c.row << " " << c.value;
  }
  S s = S::Defaults({});
  s.columnChars = -1;
  EXPECT_EQ(s.ItemText(&S::columnChars), QString());
}

TEST(SquareSettings, ColourButtonsUncheckEachOtherAndRejectNonBooleans) {
  S s = S::Defaults({});
  ApplySettingText(s, Row("RBGreen"), QStringLiteral("true"));
  EXPECT_TRUE(s.green && !s.red && !s.blue && !s.purple);
  ApplySettingText(s, Row("RBGreen"), QStringLiteral("0"));
  EXPECT_FALSE(s.red || s.blue || s.green || s.purple);
  EXPECT_THROW(ApplySettingText(s, Row("RBblue"), QStringLiteral("yes")), text::SettingTextError);
  // Empty text is no boolean either; it throws instead of counting as False.
  EXPECT_THROW(ApplySettingText(s, Row("RBblue"), QString()), text::SettingTextError);
  EXPECT_FALSE(s.blue);
}

}  // namespace
}  // namespace sealmaker::seal
