// SPDX-License-Identifier: GPL-3.0-or-later
#include "template/round_template.h"

#include <gtest/gtest.h>

#include <array>

#include <QTemporaryDir>

#include "seal/square/square_seal_settings.h"
#include "template/square_template.h"
#include "template/template_error.h"
#include "template/template_file.h"
#include "text/cp936.h"

namespace sealmaker::templates {
namespace {

using seal::RoundSealSettings;

// What every control of the round tab holds, SpinEdit25 included, to compare whole settings.
QStringList RowTexts(const RoundSealSettings& settings) {
  QStringList texts;
  for (const seal::RoundSettingRow& row : seal::RoundSettingRows()) {
    texts.append(QString::fromLatin1(row.name) + u'=' + SettingText(settings, row));
  }
  return texts;
}

QStringList LinesOf(const QString& templateText) {
  return SplitTemplateLines(templateText);
}

// A design that differs from the start in every kind of control.
RoundSealSettings Designed() {
  RoundSealSettings s = RoundSealSettings::Defaults(QStringLiteral("宋体"));
  s.font = QStringLiteral("Noto Serif CJK SC");
  s.text = QStringLiteral("上海某某贸易有限公司");
  s.widthMm = QStringLiteral("45");
  s.textOffset = QStringLiteral("-0.250");
  s.doubleRing = true;
  s.pattern = 7;
  s.red = false;
  s.purple = true;
  s.rider3Line = false;
  s.rider3Arc = true;
  s.rider3Angle = QStringLiteral("120");
  s.rider2Text = QString();
  s.innerTextTiltLeft = QStringLiteral("-5");
  s.innerRing = true;
  s.patternShown = false;
  s.doubleRingThickness = QStringLiteral("9");
  return s;
}

// The lines of a template with `line` replaced by `value`.
QStringList WithLine(const RoundSealSettings& settings, int line, const QString& value) {
  QStringList lines = LinesOf(RoundTemplateText(settings));
  lines[line] = value;
  return lines;
}

void ExpectMismatch(const RoundSealSettings& current, const QStringList& lines,
                    const std::string& what) {
  try {
    ApplyRoundTemplate(current, lines);
    ADD_FAILURE() << "applied: " << what;
  } catch (const TemplateError& error) {
    EXPECT_STREQ(error.what(), kTemplateMismatchMessage) << what;
  }
}

TEST(RoundTemplate, StartTemplateHoldsTheStartColumnByteForByte) {
  const QStringList start = {"宋体",   "7",          "澄岫岚垣网络科技有限责任公司",
                             "22",     "40",         "40",
                             "240",    "0.000",      "4",
                             "5",      "False",      "2",
                             "0",      "50",         "True",
                             "False",  "False",      "False",
                             "96",     "False",      "False",
                             "70",     "2",          "0",
                             "附文一", "9",          "6",
                             "2",      "公司财务章", "True",
                             "False",  "12",         "6",
                             "2",      "80",         "财务章",
                             "附文二", "9",          "6",
                             "2",      "0",          "版权所有",
                             "7",      "0",          "0",
                             "0",      "240",        "0.000",
                             "30",     "False",      "2",
                             "0",      "0",          "4",
                             "True"};
  ASSERT_EQ(start.size(), kRoundTemplateLineCount);
  const QString text = RoundTemplateText(RoundSealSettings::Defaults(QStringLiteral("宋体")));
  EXPECT_EQ(text, start.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));

  const QByteArray bytes = EncodeTemplateFile(text);
  qsizetype characters = 0;
  for (const QString& line : start)
    characters += line.size();
  EXPECT_EQ(bytes.size(), 2 + 2 * (characters + 2 * qsizetype{55}));
  const QByteArray head(
      "\xFF\xFE"                   // byte-order mark
      "\x8B\x5B\x53\x4F"           // 宋体
      "\x0D\x00\x0A\x00"           // CR LF
      "\x37\x00\x0D\x00\x0A\x00",  // "7" CR LF
      16);
  const QByteArray tail("T\0r\0u\0e\0\r\0\n\0", 12);  // line 54 and nothing after it
  EXPECT_TRUE(bytes.startsWith(head));
  EXPECT_TRUE(bytes.endsWith(tail));
}

TEST(RoundTemplate, SavedThenOpenedChangesNothing) {
  QTemporaryDir folder;
  const QString fileName = folder.filePath(QStringLiteral("round.tpl"));
  for (const RoundSealSettings& saved :
       {RoundSealSettings::Defaults(QStringLiteral("宋体")), Designed()}) {
    SaveTemplateFile(fileName, RoundTemplateText(saved));
    RoundSealSettings current = RoundSealSettings::Defaults(QStringLiteral("Other"));
    current.innerRing = !saved.innerRing;
    current.doubleRingThickness = QStringLiteral("6");
    const RoundSealSettings opened = ApplyRoundTemplate(current, ReadTemplateFile(fileName));

    // Everything but the double ring's thickness, which the template does not keep.
    RoundSealSettings expected = saved;
    expected.doubleRingThickness = QStringLiteral("6");
    EXPECT_EQ(RowTexts(opened), RowTexts(expected));
  }
}

// A template keeps its values in code page 936. Saving refuses a character outside it, naming
// the setting; a file made elsewhere that holds one reads it as "?". A line break inside a value
// is saved as "?", so that it adds no line.
TEST(RoundTemplate, ValuesOutsideCodePage936AreRefusedOnSavingAndReadAsQuestionMarks) {
  RoundSealSettings s = Designed();
  s.text = QStringLiteral("印章😀公司");
  try {
    RoundTemplateText(s);
    ADD_FAILURE() << "a template holding U+1F600";
  } catch (const UnstorableCharacterError& error) {
    EXPECT_STREQ(error.what(), "text cannot be stored in a template: 😀 is outside code page 936");
    EXPECT_EQ(error.Caption(), QStringLiteral("印章正文："));
  }
  s.text = QStringLiteral("印章公司");
  s.sealName = QStringLiteral("财务\n章");  // a break must not add a line
  QString text = RoundTemplateText(s);
  // The character as another program writes it into a file.
  text.replace(QStringLiteral("印章公司"), QStringLiteral("印章😀公司"));
  const QStringList lines = TemplateFileLines(EncodeTemplateFile(text));
  ASSERT_EQ(lines.size(), kRoundTemplateLineCount);
  const RoundSealSettings opened = ApplyRoundTemplate(Designed(), lines);
  EXPECT_EQ(opened.text, QStringLiteral("印章?公司"));
  EXPECT_EQ(opened.sealName, QStringLiteral("财务?章"));
  EXPECT_EQ(opened.rider2Text, s.rider2Text);  // the next line stays in its place
}

QByteArray Utf16BigEndian(const QString& text) {
  QByteArray bytes("\xFE\xFF");
  for (QChar ch : text) {
    bytes.append(static_cast<char>(ch.unicode() >> 8));
    bytes.append(static_cast<char>(ch.unicode() & 0xFF));
  }
  return bytes;
}

TEST(RoundTemplate, HandMadeFilesReadLikeASavedOne) {
  const RoundSealSettings saved = Designed();
  const QStringList lines = LinesOf(RoundTemplateText(saved));
  const struct {
    const char* name;
    QByteArray (*encode)(const QString&);
  } encodings[] = {
      {"UTF-8 with a mark", [](const QString& t) { return "\xEF\xBB\xBF" + t.toUtf8(); }},
      {"UTF-16BE", Utf16BigEndian},
      {"code page 936 without a mark", [](const QString& t) { return text::ToCp936(t); }},
  };
  for (const auto& encoding : encodings) {
    for (const QString& lineBreak :
         {QStringLiteral("\r\n"), QStringLiteral("\n"), QStringLiteral("\r")}) {
      // With and without a break after the last line: both count it.
      for (const QString& text : {lines.join(lineBreak) + lineBreak, lines.join(lineBreak)}) {
        const QStringList read = TemplateFileLines(encoding.encode(text));
        EXPECT_EQ(read, lines) << encoding.name << " " << lineBreak.toUtf8().toHex().toStdString();
        EXPECT_EQ(RowTexts(ApplyRoundTemplate(saved, read)), RowTexts(saved));
      }
    }
  }
}

TEST(RoundTemplate, BooleanLinesFollowTheBooleanRule) {
  const std::pair<const char*, bool> accepted[] = {
      {"1", true},    {"-1", true},     {"0", false},      {"0.0", false},  {"true", true},
      {"TRUE", true}, {"False", false}, {" 2.5e1 ", true}, {"fAlSe", false}};
  constexpr int kCheckBox3Line = 49;
  for (const auto& [line, checked] : accepted) {
    for (const bool before : {false, true}) {
      RoundSealSettings current = Designed();
      current.innerRing = before;
      const RoundSealSettings opened =
          ApplyRoundTemplate(current, WithLine(current, kCheckBox3Line, QString::fromUtf8(line)));
      EXPECT_EQ(opened.innerRing, checked) << line;
    }
  }
}

TEST(RoundTemplate, ATemplateThatDoesNotFitIsRejectedWhole) {
  const RoundSealSettings current = RoundSealSettings::Defaults(QStringLiteral("宋体"));
  const QStringList designed = LinesOf(RoundTemplateText(Designed()));
  for (const char* bad : {"yes", "", "Truee", "1 1"}) {
    // The last line and a line in the middle: either one is found before anything is applied.
    for (const int line : {54, 10}) {
      QStringList lines = designed;
      lines[line] = QString::fromUtf8(bad);
      // Built with arg() rather than "..." + std::string: GCC 12 at -O3 reports a false
      // -Wrestrict overlap in the inlined std::string insert of that form (GCC bug 105651).
      ExpectMismatch(current, lines,
                     QStringLiteral("\"%1\" on line %2").arg(bad).arg(line).toStdString());
    }
  }
  ExpectMismatch(current, designed.first(54), "54 lines");
  ExpectMismatch(current, {}, "no lines");
  const QStringList square =
      LinesOf(SquareTemplateText(seal::SquareSealSettings::Defaults(QStringLiteral("宋体"))));
  ExpectMismatch(current, square, "a square template");

  // More lines than needed are no fault: the extra ones are ignored.
  EXPECT_EQ(RowTexts(ApplyRoundTemplate(current, designed + QStringList{"yes", "x"})),
            RowTexts(ApplyRoundTemplate(current, designed)));
}

TEST(RoundTemplate, RadioLinesApplyInOrderSoTheLastCheckedWins) {
  struct Case {
    QStringList colours;  // lines 14..17: Red, Blue, Green, Purple
    std::array<bool, 4> checked{};
  };
  const Case cases[] = {
      {{"True", "False", "False", "False"}, {true, false, false, false}},
      {{"False", "True", "False", "True"}, {false, false, false, true}},
      {{"1", "1", "0", "0"}, {false, true, false, false}},
      {{"False", "False", "False", "False"}, {false, false, false, false}},
  };
  const RoundSealSettings current = Designed();
  for (const Case& c : cases) {
    QStringList lines = LinesOf(RoundTemplateText(current));
    for (int i = 0; i < 4; ++i)
      lines[14 + i] = c.colours[i];
    const RoundSealSettings s = ApplyRoundTemplate(current, lines);
    EXPECT_EQ((std::array{s.red, s.blue, s.green, s.purple}), c.checked)
        << c.colours.join(u' ').toStdString();
  }
}

TEST(RoundTemplate, ATemplateSavedInArcModeSwitchesToArcMode) {
  RoundSealSettings straight = RoundSealSettings::Defaults(QStringLiteral("宋体"));
  RoundSealSettings arc = straight;
  arc.rider3Line = false;
  arc.rider3Arc = true;
  const RoundSealSettings opened = ApplyRoundTemplate(straight, LinesOf(RoundTemplateText(arc)));
  EXPECT_TRUE(opened.rider3Arc);
  EXPECT_FALSE(opened.rider3Line);
  // And back: a straight template in arc mode.
  const RoundSealSettings back = ApplyRoundTemplate(arc, LinesOf(RoundTemplateText(straight)));
  EXPECT_TRUE(back.rider3Line);
  EXPECT_FALSE(back.rider3Arc);
}

TEST(RoundTemplate, PatternLineIsAWholeNumberOrPatternZero) {
  const std::pair<const char*, int> cases[] = {{"", 0},    {"abc", 0}, {" 7", 7},  {"7 ", 0},
                                               {"24", 24}, {"25", -1}, {"-1", -1}, {"+3", 3}};
  constexpr int kComboBoxEx1Line = 12;
  RoundSealSettings current = Designed();
  current.pattern = 5;
  for (const auto& [line, index] : cases) {
    const RoundSealSettings opened =
        ApplyRoundTemplate(current, WithLine(current, kComboBoxEx1Line, QString::fromUtf8(line)));
    EXPECT_EQ(opened.pattern, index) << '"' << line << '"';
  }
}

TEST(RoundTemplate, TextLinesAreTakenAsTheyStand) {
  const RoundSealSettings current = Designed();
  constexpr int kSpinEdit4Line = 4;
  constexpr int kFloatEdit1Line = 7;
  QStringList lines = WithLine(current, kSpinEdit4Line, QString());
  lines[kFloatEdit1Line] = QStringLiteral("abc");
  const RoundSealSettings opened = ApplyRoundTemplate(current, lines);
  EXPECT_EQ(opened.widthMm, QString());  // an empty spin edit, read later as its minimum
  EXPECT_EQ(opened.textOffset, QStringLiteral("abc"));
}

}  // namespace
}  // namespace sealmaker::templates
