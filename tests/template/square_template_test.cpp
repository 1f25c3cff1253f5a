// SPDX-License-Identifier: GPL-3.0-or-later
// The square template: its text, the applying of lines to the settings, and to the square seal
// with the effects of the controls' change handlers. Needs the font database.
#include "template/square_template.h"

#include <gtest/gtest.h>

#include <array>

#include <QFontDatabase>

#include "gfx/font_faces.h"
#include "seal/round/round_seal_settings.h"
#include "template/round_template.h"
#include "template/template_error.h"
#include "template/template_file.h"

namespace sealmaker::templates {
namespace {

using seal::SquareSealComposer;
using seal::SquareSealSettings;

// Gives one "name=value" entry for each row of the settings table, so two whole settings compare
// in one check and a difference carries its control's name.
QStringList RowTexts(const SquareSealSettings& settings) {
  QStringList texts;
  for (const seal::SquareSettingRow& row : seal::SquareSettingRows()) {
    texts.append(QString::fromLatin1(row.name) + u'=' + SettingText(settings, row));
  }
  return texts;
}

// The name must be one that FindSquareSetting knows, because the row is handed back by reference.
const seal::SquareSettingRow& Row(const char* name) {
  const seal::SquareSettingRow* row = seal::FindSquareSetting(QString::fromLatin1(name));
  EXPECT_NE(row, nullptr) << name;
  return *row;
}

// An installed family other than `other`, so that the font line has an item to select.
QString InstalledFace(const QString& other = {}) {
  // The first family in the database's order wins. With no other family installed the result is an
  // empty string, so tests that need a face check for that first.
  for (const QString& family : QFontDatabase::families()) {
    if (family != other) return family;
  }
  return {};
}

// Differs from the start template in the text, the frame, the size, the weight, both index lists
// and the colour. The columnChars and charStep values are list indexes, not amounts: on the seal,
// index 3 comes out as 4 characters and index 2 as a step of 15.
SquareSealSettings Designed() {
  SquareSealSettings s = SquareSealSettings::Defaults(QStringLiteral("宋体"));
  s.font = InstalledFace();
  s.text = QStringLiteral("某某科技");
  s.frameHeight = QStringLiteral("100");
  s.frameLeft = QStringLiteral("20");
  s.framePen = QStringLiteral("6");
  s.textSize = QStringLiteral("20");
  s.textWeight = QStringLiteral("粗体");
  s.columnChars = 3;
  s.charStep = 2;
  s.red = false;
  s.blue = true;
  return s;
}

QStringList LinesOf(const SquareSealSettings& settings) {
  return SplitTemplateLines(SquareTemplateText(settings));
}

TEST(SquareTemplate, StartTemplateHoldsTheStartColumnByteForByte) {
  const QStringList start = {"宋体", "澄岫岚垣", "88", "88",   "18",    "18",    "4",    "25",
                             "常规", "1",        "6",  "True", "False", "False", "False"};
  const QString text = SquareTemplateText(SquareSealSettings::Defaults(QStringLiteral("宋体")));
  EXPECT_EQ(text, start.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
  // The expected size is 2 + 2 * (40 + 30) = 142 bytes, as each character and each half of a CR LF
  // takes two bytes.
  const QByteArray bytes = EncodeTemplateFile(text);
  // FF FE, 40 characters, CR LF after each of the 15 lines.
  EXPECT_EQ(bytes.size(), 2 + 2 * (40 + 2 * qsizetype{15}));
  // The length is given because the bytes contain zeros, at which a plain C string would end: 2
  // for the mark, 4 for the font, 4 for the break and 2 for one character make 12.
  EXPECT_TRUE(
      bytes.startsWith(QByteArray("\xFF\xFE"          // byte-order mark
                                  "\x8B\x5B\x53\x4F"  // 宋体
                                  "\x0D\x00\x0A\x00"  // CR LF
                                  "\x84\x6F",         // 澄 (U+6F84)
                                  12)));
  EXPECT_TRUE(bytes.endsWith(QByteArray("F\0a\0l\0s\0e\0\r\0\n\0", 14)));
}

TEST(SquareTemplate, SavedThenOpenedChangesNothing) {
  // Without an installed family the font line would have no item to select, and the comparison
  // below would say nothing about the font.
  ASSERT_FALSE(InstalledFace().isEmpty());
  const SquareSealSettings saved = Designed();
  const QStringList lines = TemplateFileLines(EncodeTemplateFile(SquareTemplateText(saved)));
  // The starting settings use another face than the saved one, so a font line that was ignored
  // would show up as a difference.
  const SquareSealSettings opened =
      ApplySquareTemplate(SquareSealSettings::Defaults(InstalledFace(saved.font)), lines);
  EXPECT_EQ(RowTexts(opened), RowTexts(saved));
}

TEST(SquareTemplate, ListLinesSelectTheirItemOrKeepTheSelection) {
  struct Case {
    const char* control;
    const char* line;
    const char* holds;  // what the control holds afterwards
  };
  // ComboBox9 and ComboBox10 hold indexes. Unreadable text selects a fixed index, 3 or 5, and not
  // the start's 1 or 6, while a number past the last item (5 and 13) leaves nothing selected, -1.
  // The other lists and the font go by item text and keep their present item when the line matches
  // none. A spin edit takes any text, even an empty one.
  const Case cases[] = {
      {"ComboBox9", "abc", "3"},
      {"ComboBox9", "", "3"},
      {"ComboBox9", "5", "5"},
      {"ComboBox9", "6", "-1"},
      {"ComboBox10", "abc", "5"},
      {"ComboBox10", "13", "13"},
      {"ComboBox10", "14", "-1"},
      {"ComboBox2", "6", "6"},
      {"ComboBox2", "11", "4"},
      {"ComboBox2", "", "4"},
      {"ComboBox7", "30", "30"},
      {"ComboBox7", "7", "25"},
      {"ComboBox8", "粗体", "粗体"},
      {"ComboBox8", "bold", "常规"},
      {"CombFont2", "No Such Face 9", "宋体"},
      {"SpinEdit17", "", ""},
      {"SpinEdit17", "abc", "abc"},
  };
  const SquareSealSettings current = SquareSealSettings::Defaults(QStringLiteral("宋体"));
  for (const Case& c : cases) {
    const seal::SquareSettingRow& row = Row(c.control);
    QStringList lines = LinesOf(current);
    // Only the line of the tested control changes, so the value read back comes from this line or
    // from the start settings.
    lines[row.templateLine] = QString::fromUtf8(c.line);
    EXPECT_EQ(SettingText(ApplySquareTemplate(current, lines), row), QString::fromUtf8(c.holds))
        << c.control << " \"" << c.line << '"';
  }
}

// A round template has more than fifteen lines, but they mean other things: refused as the
// other tab's, with nothing applied.
TEST(SquareTemplate, ARoundTemplateIsRefused) {
  const QString face = InstalledFace();
  ASSERT_FALSE(face.isEmpty());
  const QStringList round =
      SplitTemplateLines(RoundTemplateText(seal::RoundSealSettings::Defaults(face)));
  try {
    ApplySquareTemplate(SquareSealSettings::Defaults(QStringLiteral("宋体")), round);
    ADD_FAILURE() << "a round template was applied";
  } catch (const TemplateError& e) {
    // The reason is what tells this refusal from an ordinary mismatch, so the test looks there and
    // not at what().
    EXPECT_TRUE(e.Reason().contains(QStringLiteral("as a round template has")))
        << e.Reason().toStdString();
  }
}

TEST(SquareTemplate, ATemplateThatDoesNotFitIsRejected) {
  const SquareSealSettings current = SquareSealSettings::Defaults(QStringLiteral("宋体"));
  // Two ways to fail on the last colour line: it is there but is no Boolean, or the list stops
  // after 14 lines and lacks it.
  QStringList badColour = LinesOf(Designed());
  badColour[14] = QStringLiteral("yes");
  for (const QStringList& lines : {badColour, LinesOf(Designed()).first(14)}) {
    try {
      ApplySquareTemplate(current, lines);
      ADD_FAILURE() << "applied " << lines.join(u'|').toStdString();
    } catch (const TemplateError& error) {
      EXPECT_STREQ(error.what(), kTemplateMismatchMessage);
    }
  }
}

class SquareTemplateOnTheSealTest : public ::testing::Test {
 protected:
  // Each test gets a new composer that has already been shown. Paint counts are therefore compared
  // with a value taken after this call, not with zero.
  void SetUp() override { composer_.ts2Show(); }

  SquareSealComposer composer_{gfx::DefaultSealFace()};
};

TEST_F(SquareTemplateOnTheSealTest, EveryValueTakesItsHandlersEffectThenOneRedraw) {
  // The start template changes no control, yet the frame takes the four spin edits' values and
  // the pen width its list's: the frame's own start values differ from the controls'.
  const int paints = composer_.PaintCount();
  ApplySquareTemplate(composer_, LinesOf(composer_.Settings()));
  // A reference, not a copy: the checks after the second template read the frame's new values
  // through it.
  const seal::SquareFrame& frame = composer_.Shape1();
  EXPECT_EQ((std::array{frame.left, frame.top, frame.width, frame.height, frame.penWidth}),
            (std::array{18, 18, 88, 88, 4}));
  // Several handlers run for one template, yet the count rises by one only. A redraw in each
  // handler would make it rise further.
  EXPECT_EQ(composer_.PaintCount(), paints + 1);

  SquareSealSettings designed = Designed();
  // The font line then names the face the seal already has, so the result does not depend on which
  // family InstalledFace finds.
  designed.font = composer_.Settings().font;
  ApplySquareTemplate(composer_, LinesOf(designed));
  EXPECT_EQ(RowTexts(composer_.Settings()), RowTexts(designed));
  EXPECT_EQ(frame.height, 100);
  EXPECT_EQ(frame.left, 20);
  EXPECT_EQ(frame.penWidth, 6);
  EXPECT_EQ(frame.penColor, 0xFF0000u);  // blue, 0x00BBGGRR
  // The composer holds the meaning of the list items, not their indexes: index 3 gives 4
  // characters, index 2 a step of 15.
  EXPECT_EQ(composer_.GColumnChars(), 4);
  EXPECT_EQ(composer_.GCharStep(), 15);
  EXPECT_EQ(composer_.GSquareFontSize(), 20);
  EXPECT_EQ(composer_.GSquareFontStyle(), QStringLiteral("粗体"));
  EXPECT_EQ(composer_.PaintCount(), paints + 2);
  EXPECT_FALSE(composer_.Picture().isNull());
}

TEST_F(SquareTemplateOnTheSealTest, ABlankTextShowsTheLiveFrameAsAHandlerWould) {
  ASSERT_FALSE(composer_.FrameVisible());  // hidden behind the captured picture
  SquareSealSettings blank = composer_.Settings();
  // With no text there is no picture to stand in front of the frame, so both states must flip
  // together: the picture goes and the frame shows.
  blank.text = QString();
  ApplySquareTemplate(composer_, LinesOf(blank));
  EXPECT_TRUE(composer_.Picture().isNull());
  EXPECT_TRUE(composer_.FrameVisible());
}

TEST_F(SquareTemplateOnTheSealTest, ATemplateThatDoesNotFitLeavesTheSealAsItWas) {
  QStringList lines = LinesOf(Designed());
  // An empty line is no Boolean. Being the last line, it also shows that all lines are checked
  // before the first is applied.
  lines[14] = QString();  // every other line would change something
  const QStringList before = RowTexts(composer_.Settings());
  // A copy this time, so that it keeps the old values for the comparison even if the live frame
  // changes.
  const seal::SquareFrame frame = composer_.Shape1();
  const int paints = composer_.PaintCount();
  EXPECT_THROW(ApplySquareTemplate(composer_, lines), TemplateError);
  EXPECT_THROW(ApplySquareTemplate(composer_, lines.first(14)), TemplateError);
  EXPECT_EQ(RowTexts(composer_.Settings()), before);
  EXPECT_EQ(composer_.Shape1().height, frame.height);
  EXPECT_EQ(composer_.Shape1().penWidth, frame.penWidth);
  // Still the start's 2. The refused design would have made it 4.
  EXPECT_EQ(composer_.GColumnChars(), 2);
  EXPECT_EQ(composer_.PaintCount(), paints);
}

}  // namespace
}  // namespace sealmaker::templates
