#include "seal/round/round_seal_settings.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace sealmaker::seal {
namespace {

using S = RoundSealSettings;

const RoundSettingRow& Row(const char* name) {
  const RoundSettingRow* row = FindRoundSetting(QString::fromLatin1(name));
  EXPECT_NE(row, nullptr) << name;
  return *row;
}

TEST(RoundSettingsTable, KeepsTheTemplateLineOrderAndUniqueNames) {
  std::set<std::string> names;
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
  EXPECT_EQ(s.CombFont, QStringLiteral("Some Face"));
  EXPECT_EQ(s.EdtSignTitle, QStringLiteral("澄岫岚垣网络科技有限责任公司"));
  EXPECT_EQ(s.FloatEdit1, QStringLiteral("0.000"));
  EXPECT_EQ(s.Spin(&S::SpinEdit4), 40);
  EXPECT_EQ(s.Spin(&S::SpinEdit13), 96);
  EXPECT_EQ(s.Spin(&S::EdtCircleSpace3), 30);
  EXPECT_TRUE(s.Red && !s.Blue && !s.Green && !s.Purple);
  EXPECT_TRUE(s.RadioButton1 && !s.RadioButton2);
  EXPECT_TRUE(s.CheckBox4 && !s.CheckBox2 && !s.CheckBox3);
  EXPECT_EQ(s.ComboBoxEx1, 0);
  EXPECT_EQ(s.Spin(&S::SpinEdit25), 4);
}

TEST(RoundSettings, SpinTextsReadAsTheirNumberOrTheMinimumAndAreNotClamped) {
  S s = S::Defaults({});
  const std::pair<const char16_t*, int> cases[] = {{u"abc", 20},  {u"", 20},    {u"-", 20},
                                                   {u"500", 500}, {u"040", 40}, {u"4.5", 20}};
  for (const auto& [text, value] : cases) {
    s.SpinEdit4 = QString::fromUtf16(text);
    EXPECT_EQ(s.Spin(&S::SpinEdit4), value) << s.SpinEdit4.toStdString();
  }
  s.FloatEdit1 = QStringLiteral("x");
  EXPECT_EQ(s.Float(&S::FloatEdit1), -9999.999L);
  s.FloatEdit1 = QString();
  EXPECT_EQ(s.Float(&S::FloatEdit1), 0.0L);
}

TEST(RoundSettings, ApplyingTextsFollowsEachKindOfControl) {
  S s = S::Defaults({});
  ApplySettingText(s, Row("Blue"), QStringLiteral("True"));
  EXPECT_TRUE(s.Blue);
  EXPECT_FALSE(s.Red);  // one radio button of the group unchecks the others
  ApplySettingText(s, Row("Blue"), QStringLiteral("0"));
  EXPECT_FALSE(s.Red || s.Blue || s.Green || s.Purple);
  ApplySettingText(s, Row("RadioButton2"), QStringLiteral("1"));
  EXPECT_TRUE(s.RadioButton2 && !s.RadioButton1);
  EXPECT_TRUE(!s.Red && !s.Blue);  // other groups are left alone

  ApplySettingText(s, Row("ComboBoxEx1"), QStringLiteral("7"));
  EXPECT_EQ(s.ComboBoxEx1, 7);
  ApplySettingText(s, Row("ComboBoxEx1"), QStringLiteral("25"));
  EXPECT_EQ(s.ComboBoxEx1, -1);  // outside the list: nothing selected
  ApplySettingText(s, Row("ComboBoxEx1"), QString());
  EXPECT_EQ(s.ComboBoxEx1, 0);

  ApplySettingText(s, Row("SpinEdit4"), QStringLiteral("abc"));  // set as it stands
  EXPECT_EQ(s.SpinEdit4, QStringLiteral("abc"));
  EXPECT_EQ(SettingText(s, Row("CheckBox4")), QStringLiteral("True"));
  EXPECT_EQ(SettingText(s, Row("ComboBoxEx1")), QStringLiteral("0"));

  EXPECT_THROW(ApplySettingText(s, Row("CheckBox3"), QStringLiteral("yes")), std::invalid_argument);
  EXPECT_FALSE(s.CheckBox3);
}

}  // namespace
}  // namespace sealmaker::seal
