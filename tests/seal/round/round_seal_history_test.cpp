// SPDX-License-Identifier: GPL-3.0-or-later
// The window keeps one renderer, and with it what the renderer remembers from pass to pass (the
// bitmap and its drawn tiles, kept glyph pictures, outlines). Whatever came before, a pass must
// draw the pixels a fresh renderer draws. Random walks of single-setting changes, each from a
// fixed seed so that a failure can be replayed, check that after every step.
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QStringList>
#include <array>
#include <vector>

#include "gfx/font_faces.h"
#include "seal/patterns/pattern_library.h"
#include "seal/round/round_seal_renderer.h"

namespace sealmaker::seal {
namespace {

using S = RoundSealSettings;

// Texts that exercise the arcs and the rider lines: empty, one character, Chinese, Latin with
// ligatures and mixed widths, ideographic spaces, and lines far wider than any seal, which are
// drawn in part.
const std::array<QString, 10> kTexts = {
    QString(),
    QStringLiteral("印"),
    QStringLiteral("a"),
    QStringLiteral("财务专用章"),
    QStringLiteral("ABC财务专用章12"),
    QStringLiteral("a　　　　　　　　附　　　　　　　　"),
    QStringLiteral("e　　　　　　　　附　　　　　　　　"),
    QStringLiteral("Seal for the finance office, seal for the finance office, seal for the "
                   "finance office"),
    QStringLiteral("office fifty affine, office fifty affine, office fifty affine"),
    QStringLiteral(
        "北京某某科技有限公司北京某某科技有限公司北京某某科技有限公司北京某某科技有限公司"),
};

// A legal value for `row`, as a user could set it: any text of the pool, any number in the
// control's range, a decimal of the float edits, a toggled box, a ticked radio button, any
// pattern. The font face stays.
QString RandomValue(QRandomGenerator& random, const S& settings, const RoundSettingRow& row) {
  switch (row.kind) {
    case ControlKind::Text:
      return kTexts[random.bounded(static_cast<int>(kTexts.size()))];
    case ControlKind::SpinEdit:
      return QString::number(random.bounded(row.minValue, row.maxValue + 1));
    case ControlKind::FloatEdit:
      return QString::number(random.bounded(-300, 301) / 1000.0, 'f', 3);
    case ControlKind::Millimetres:
      // Empty keeps the size the tab's settings give; a tenth of a millimetre is the rules' step.
      if (random.bounded(3) == 0) return QString();
      return QString::number(random.bounded(row.minValue * 10, row.maxValue * 10 + 1) / 10.0, 'f',
                             1);
    case ControlKind::CheckBox:
      return SettingText(settings, row) == QStringLiteral("True") ? QStringLiteral("False")
                                                                  : QStringLiteral("True");
    case ControlKind::RadioButton:
      return QStringLiteral("True");
    case ControlKind::Index:
      return QString::number(random.bounded(-1, 25));
    case ControlKind::FontName:
      break;
  }
  return SettingText(settings, row);
}

// The pixels of a pass, or an empty picture when the pass could not finish.
QImage Pass(RoundSealRenderer& renderer, const S& settings) {
  try {
    renderer.RenderRoundSeal(settings);
  } catch (const RenderError&) {
    return {};
  }
  return renderer.Preview();
}

struct Walk {
  quint32 seed;
  int steps;
};

// A few seeds with a walk long enough that settings return to earlier values, so that a kept
// picture or tile has a chance to be reused where it no longer fits.
const std::vector<Walk> kWalks = {{1, 100}, {2, 100}, {3, 100}, {20240611, 100}};

TEST(RoundSealHistory, EveryPassOfARandomWalkDrawsWhatAFreshRendererDraws) {
  // Texts are drawn with the most kept state (outlines and glyph pictures), so about half the
  // steps change one.
  std::vector<const RoundSettingRow*> rows;
  std::vector<const RoundSettingRow*> texts;
  for (const RoundSettingRow& row : RoundSettingRows()) {
    if (row.kind != ControlKind::FontName) rows.push_back(&row);
    if (row.kind == ControlKind::Text) texts.push_back(&row);
  }
  for (const Walk& walk : kWalks) {
    QRandomGenerator random(walk.seed);
    S settings = S::Defaults(gfx::DefaultSealFace());
    RoundSealRenderer kept(PatternLibrary::Shared());
    QStringList changes;
    for (int step = 0; step < walk.steps; ++step) {
      const std::vector<const RoundSettingRow*>& from = random.bounded(2) == 0 ? texts : rows;
      const RoundSettingRow& row = *from[random.bounded(static_cast<int>(from.size()))];
      const QString value = RandomValue(random, settings, row);
      ApplySettingText(settings, row, value);
      changes << QString::fromLatin1(row.key) + u'=' + value;
      RoundSealRenderer fresh(PatternLibrary::Shared());
      const QImage expected = Pass(fresh, settings);
      const QImage actual = Pass(kept, settings);
      ASSERT_TRUE(actual == expected)
          << "seed " << walk.seed << ", step " << step << ", after the changes:\n  "
          << changes.join(QStringLiteral("\n  ")).toStdString();
    }
  }
}

// The walk that first showed a kept glyph picture drawn for another text: a rider line wider
// than the seal whose first, unseen character changes after two passes of the same line.
TEST(RoundSealHistory, AChangedUnseenCharacterOfALongRiderMovesWhatShows) {
  const std::vector<std::pair<const char*, QString>> steps = {
      {"EdtRider1", kTexts[5]}, {"TntCheckBox1", QStringLiteral("True")}, {"EdtRider1", kTexts[6]}};
  S settings = S::Defaults(gfx::DefaultSealFace());
  RoundSealRenderer kept(PatternLibrary::Shared());
  for (const auto& [name, value] : steps) {
    ApplySettingText(settings, *FindRoundSetting(QString::fromLatin1(name)), value);
    RoundSealRenderer fresh(PatternLibrary::Shared());
    EXPECT_TRUE(Pass(kept, settings) == Pass(fresh, settings)) << name;
  }
}

// The comparison line runs above the first character of the main (or inner) text. With no arc
// text at all there is no first character: a renderer that has drawn one before must not draw
// the line where that character was, since a fresh renderer draws none.
TEST(RoundSealHistory, TheComparisonLineWithoutAnArcTextIgnoresEarlierPasses) {
  S settings = S::Defaults(gfx::DefaultSealFace());
  settings.comparisonLine = true;
  RoundSealRenderer kept(PatternLibrary::Shared());
  Pass(kept, settings);
  settings.text.clear();
  RoundSealRenderer fresh(PatternLibrary::Shared());
  EXPECT_TRUE(Pass(kept, settings) == Pass(fresh, settings));
  EXPECT_EQ(kept.FFirstCharPos(), fresh.FFirstCharPos());
}

}  // namespace
}  // namespace sealmaker::seal
