// SPDX-License-Identifier: GPL-3.0-or-later
// Where the square seal's text goes: the cells RectTextout lays out, recorded without drawing.
#include <gtest/gtest.h>

#include <QPoint>
#include <vector>

#include "seal/square/square_seal_composer.h"
#include "support/recording_canvas.h"
#include "text/cp936.h"

namespace sealmaker::seal {
namespace {

using Effect = SquareSealComposer::Effect;

struct Cell {
  QPoint at;
  QString text;
  friend bool operator==(const Cell&, const Cell&) = default;
};

void PrintTo(const Cell& cell, std::ostream* out) {
  *out << "(" << cell.at.x() << ", " << cell.at.y() << ") \"" << cell.text.toStdString() << "\"";
}

class SquareSealTextTest : public ::testing::Test {
 protected:
  void SetUp() override { composer_.ts2Show(); }

  void Set(const char* name, const QString& value) {
    composer_.SetControlText(QString::fromLatin1(name), value, Effect::kWithoutRedraw);
  }

  std::vector<Cell> CellsOf(const QByteArray& text) {
    testing::RecordingCanvas canvas;
    composer_.RectTextout(canvas, text);
    std::vector<Cell> cells;
    for (const auto& glyph : canvas.opaqueTexts)
      cells.push_back({glyph.at, glyph.text});
    return cells;
  }
  std::vector<Cell> CellsOf(const QString& text) { return CellsOf(text::ToCp936(text)); }

  SquareSealComposer composer_{QStringLiteral("Some Face")};
};

TEST_F(SquareSealTextTest, DefaultTextStandsInTwoColumnsOfTwo) {
  EXPECT_EQ(
      CellsOf(QStringLiteral("澄岫岚垣")),
      (std::vector<Cell>{{{23, 26}, "澄"}, {{23, 61}, "岫"}, {{58, 26}, "岚"}, {{58, 61}, "垣"}}));
}

TEST_F(SquareSealTextTest, ColumnsFollowTheLayoutAndTheStep) {
  struct Case {
    int columnItem;  // 每列<item + 1>个汉字
    int stepItem;    // step 5 + 5 * item
    std::vector<QPoint> cells;
  };
  const Case cases[] = {
      // One character per column: the text runs left to right in one row.
      {0, 6, {{23, 26}, {58, 26}, {93, 26}, {128, 26}, {163, 26}}},
      {2, 6, {{23, 26}, {23, 61}, {23, 96}, {58, 26}, {58, 61}}},
      // Step 0 gives 5 pixels: the cells overlap.
      {1, 0, {{23, 26}, {23, 31}, {28, 26}, {28, 31}, {33, 26}}},
      {5, 13, {{23, 26}, {23, 96}, {23, 166}, {23, 236}, {23, 306}}},
  };
  for (const Case& c : cases) {
    Set("ComboBox9", QString::number(c.columnItem));
    Set("ComboBox10", QString::number(c.stepItem));
    std::vector<QPoint> places;
    for (const Cell& cell : CellsOf(QStringLiteral("一二三四五")))
      places.push_back(cell.at);
    EXPECT_EQ(places, c.cells) << c.columnItem << " / " << c.stepItem;
  }
}

TEST_F(SquareSealTextTest, CellsHoldBytePairsOfTheTrimmedText) {
  struct Case {
    const char* text;  // UTF-8
    std::vector<const char*> cells;
  };
  const Case cases[] = {
      // Two ASCII letters share a cell.
      {"ABCDE", {"AB", "CD", "E"}},
      // A single byte before a double-byte character splits it: the first half is not drawn, the
      // second half pairs with the next byte, here the lead byte of 国 with the trail byte of 中.
      {"A中国", {"A", "\xE6\xB3\x84", ""}},
      // Cells are counted on the text as typed, filled from the trimmed text: trimmed blanks
      // leave empty cells at the end.
      {"  AB", {"AB", ""}},
      {"中 文", {"中", " ", ""}},
  };
  for (const Case& c : cases) {
    std::vector<QString> texts;
    for (const Cell& cell : CellsOf(QString::fromUtf8(c.text)))
      texts.push_back(cell.text);
    std::vector<QString> expected;
    for (const char* cell : c.cells)
      expected.push_back(QString::fromUtf8(cell));
    EXPECT_EQ(texts, expected) << c.text;
  }
}

TEST_F(SquareSealTextTest, FontFollowsTheSizeWeightFaceAndColourControls) {
  Set("ComboBox7", QStringLiteral("30"));
  Set("ComboBox8", QStringLiteral("粗体"));
  Set("RBPurple", QStringLiteral("True"));
  testing::RecordingCanvas canvas;
  composer_.RectTextout(canvas, "AB");
  ASSERT_EQ(canvas.opaqueTexts.size(), 1u);
  const auto& glyph = canvas.opaqueTexts.front();
  EXPECT_EQ(glyph.font.height, -40);  // 30 points at 96 pixels per inch
  EXPECT_EQ(glyph.font.weight, gfx::kWeightBold);
  EXPECT_EQ(glyph.font.faceName, QByteArray("Some Face"));
  EXPECT_EQ(glyph.font.charSet, gfx::kDefaultCharSet);
  EXPECT_EQ(glyph.textColor, 0x800080u);
  EXPECT_FALSE(canvas.BrushClear());  // opaque cells in the paint box's white
  EXPECT_EQ(canvas.BrushColor(), gfx::kWhite);

  Set("ComboBox8", QStringLiteral("常规"));
  Set("RBPurple", QStringLiteral("False"));  // no colour button: the default window-text black
  composer_.RectTextout(canvas, "AB");
  EXPECT_EQ(canvas.opaqueTexts.back().font.weight, gfx::kWeightNormal);
  EXPECT_EQ(canvas.opaqueTexts.back().textColor, 0x000000u);
}

}  // namespace
}  // namespace sealmaker::seal
