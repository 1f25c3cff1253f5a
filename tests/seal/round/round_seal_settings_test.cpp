// SPDX-License-Identifier: GPL-3.0-or-later
#include "seal/round/round_seal_settings.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include "text/setting_text_error.h"

namespace sealmaker::seal {
namespace {

using S = RoundSealSettings;

// Finds a row by its control name, such as "Blue", which must be in the table; a missing name is
// reported with its text.
const RoundSettingRow& Row(const char* name) {
  const RoundSettingRow* row = FindRoundSetting(QString::fromLatin1(name));
  EXPECT_NE(row, nullptr) << name;
  return *row;
}

TEST(RoundSettingsTable, KeepsTheTemplateLineOrderAndUniqueNames) {
  std::set<std::string> names;
  // The next template line expected. Only rows that have a line advance it, so the lines must run
  // 0, 1, 2 and on without a gap, while rows marked -1 may stand anywhere between them.
  int line = 0;
  for (const RoundSettingRow& row : RoundSettingRows()) {
    EXPECT_TRUE(names.insert(row.name).second) << row.name;
    if (row.templateLine >= 0) {
      EXPECT_EQ(row.templateLine, line++) << row.name;
    }
  }
  EXPECT_EQ(line, 55);  // a round template has 55 lines
  EXPECT_EQ(Row("SpinEdit25").templateLine, -1);
  EXPECT_EQ(Row("SpinEdit14").templateLine, 40);
  EXPECT_EQ(Row("EdtRider2").templateLine, 28);
}

TEST(RoundSettings, DefaultsAreTheControlsAtStart) {
  const S s = S::Defaults(QStringLiteral("Some Face"));
  EXPECT_EQ(s.font, QStringLiteral("Some Face"));
  EXPECT_EQ(s.text, QStringLiteral("澄岫岚垣网络科技有限责任公司"));
  EXPECT_EQ(s.textOffset, QStringLiteral("0.000"));
  EXPECT_EQ(s.Spin(&S::widthMm), 40);
  EXPECT_EQ(s.Spin(&S::dpi), 96);
  EXPECT_EQ(s.Spin(&S::innerTextInset), 30);
  EXPECT_TRUE(s.red && !s.blue && !s.green && !s.purple);
  EXPECT_TRUE(s.rider3Line && !s.rider3Arc);
  EXPECT_TRUE(s.patternShown && !s.doubleRing && !s.innerRing);
  EXPECT_EQ(s.pattern, 0);
  EXPECT_EQ(s.Spin(&S::doubleRingThickness), 4);
}

TEST(RoundSettings, SpinTextsReadAsTheirNumberOrTheMinimumAndAreNotClamped) {
  S s = S::Defaults({});
  // With a minimum of 20, "abc", "", "-" and "4.5" all read as 20 because none is a whole number.
  // A leading zero is still decimal, so "040" is 40.
  const std::pair<const char16_t*, int> cases[] = {{u"abc", 20},  {u"", 20},    {u"-", 20},
                                                   {u"500", 500}, {u"040", 40}, {u"4.5", 20}};
  for (const auto& [text, value] : cases) {
    s.widthMm = QString::fromUtf16(text);
    EXPECT_EQ(s.Spin(&S::widthMm), value) << s.widthMm.toStdString();
  }
  s.textOffset = QStringLiteral("x");
  // An exact comparison in long double: the same number rounded to double first would differ
  // wherever long double is wider.
  EXPECT_EQ(s.Float(&S::textOffset), -9999.999L);
  s.textOffset = QString();
  // Empty text reads as zero here, whereas an empty spin text gives its minimum.
  EXPECT_EQ(s.Float(&S::textOffset), 0.0L);
}

TEST(RoundSettings, ApplyingTextsFollowsEachKindOfControl) {
  S s = S::Defaults({});
  ApplySettingText(s, Row("Blue"), QStringLiteral("True"));
  EXPECT_TRUE(s.blue);
  EXPECT_FALSE(s.red);  // one radio button of the group unchecks the others
  // Clearing the checked button checks no other in its place, so a group can end with none chosen.
  ApplySettingText(s, Row("Blue"), QStringLiteral("0"));
  EXPECT_FALSE(s.red || s.blue || s.green || s.purple);
  ApplySettingText(s, Row("RadioButton2"), QStringLiteral("1"));
  EXPECT_TRUE(s.rider3Arc && !s.rider3Line);
  EXPECT_TRUE(!s.red && !s.blue);  // other groups are left alone

  ApplySettingText(s, Row("ComboBoxEx1"), QStringLiteral("7"));
  EXPECT_EQ(s.pattern, 7);
  ApplySettingText(s, Row("ComboBoxEx1"), QStringLiteral("25"));
  EXPECT_EQ(s.pattern, -1);  // outside the list: nothing selected
  // Empty text selects the first item, unlike a number outside the list, which selects none.
  ApplySettingText(s, Row("ComboBoxEx1"), QString());
  EXPECT_EQ(s.pattern, 0);

  ApplySettingText(s, Row("SpinEdit4"), QStringLiteral("abc"));  // set as it stands
  EXPECT_EQ(s.widthMm, QStringLiteral("abc"));
  EXPECT_EQ(SettingText(s, Row("CheckBox4")), QStringLiteral("True"));
  // The index is written back as a number: 0, left by the empty text applied above.
  EXPECT_EQ(SettingText(s, Row("ComboBoxEx1")), QStringLiteral("0"));

  EXPECT_THROW(ApplySettingText(s, Row("CheckBox3"), QStringLiteral("yes")),
               text::SettingTextError);
  // The refused text threw before the field was changed, so it keeps its default.
  EXPECT_FALSE(s.innerRing);
}

}  // namespace
}  // namespace sealmaker::seal
