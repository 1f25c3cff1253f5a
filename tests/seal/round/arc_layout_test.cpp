// SPDX-License-Identifier: GPL-3.0-or-later
// The arc layout measured on the drawing: the seal is drawn onto a canvas that keeps each
// glyph's outline and each ring where the bitmap and the SVG put them, and the tests measure the
// ink, not the settings that placed it.
#include <gtest/gtest.h>

#include <QFile>
#include <QFontDatabase>
#include <QLineF>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "gfx/font_faces.h"
#include "gfx/ink_canvas.h"
#include "gfx/ink_distance.h"
#include "seal/patterns/pattern_library.h"
#include "seal/round/round_seal_renderer.h"
#include "template/round_template.h"
#include "template/seal_json.h"
#include "template/template_file.h"

namespace sealmaker::seal {
namespace {

using S = RoundSealSettings;
using Glyph = gfx::InkCanvas::Glyph;

const QString kLongName = QStringLiteral("澄岫岚垣网络科技有限责任公司");

S Preset(const char* file) {
  const QString path = QStringLiteral(SEALMAKER_PRESETS_DIR "/") + QString::fromLatin1(file);
  return templates::ApplyRoundTemplate(S::Defaults(gfx::DefaultSealFace()),
                                       templates::ReadTemplateFile(path));
}

S JsonPreset(const char* file) {
  QFile json(QStringLiteral(SEALMAKER_PRESETS_DIR "/") + QString::fromLatin1(file));
  EXPECT_TRUE(json.open(QIODevice::ReadOnly)) << file;
  return templates::RoundSealOfJson(
      templates::ParseSealJson(json.readAll(), templates::SealTab::kRound), gfx::DefaultSealFace());
}

void Set(S& settings, const char* key, const QString& value) {
  for (const RoundSettingRow& row : RoundSettingRows()) {
    const bool named = row.choice != nullptr ? value == QLatin1StringView(row.choice) : true;
    if (QLatin1StringView(row.key) == QLatin1StringView(key) && named) {
      ApplySettingText(settings, row, row.choice != nullptr ? QStringLiteral("True") : value);
      return;
    }
  }
  FAIL() << "no setting " << key << "=" << value.toStdString();
}

// The seal drawn onto an ink canvas: its glyphs in drawing order and its rings.
struct Drawn {
  std::vector<Glyph> glyphs;
  std::vector<gfx::InkCanvas::Ring> rings;
  int width = 0;
  int height = 0;
  float gScale = 0;
  RoundSealNotes notes;
};

Drawn Draw(const S& settings) {
  auto canvas = std::make_unique<gfx::InkCanvas>();
  const gfx::InkCanvas* ink = canvas.get();
  RoundSealRenderer renderer(PatternLibrary::Shared(), std::move(canvas));
  renderer.RenderRoundSeal(settings);
  return {ink->Glyphs(), ink->Rings(),      ink->Width(),
          ink->Height(), renderer.GScale(), renderer.Notes()};
}

double MmToWorking(double mm, float gScale) {
  return mm / 25.4 * 96.0 * gScale;
}

// The smallest gap between neighbouring characters' ink of the first `count` glyphs, working px.
double SmallestGap(const Drawn& drawn, int count) {
  double smallest = 1e9;
  for (int i = 0; i + 1 < count; ++i) {
    smallest =
        std::min(smallest, gfx::InkDistance(drawn.glyphs[i].fill, drawn.glyphs[i + 1].fill, 1e9));
  }
  return smallest;
}

// Whether any corner of the first `count` glyphs' ink lies past the outer ring's inner edge.
bool CrossesTheRing(const Drawn& drawn, int count) {
  const gfx::InkCanvas::Ring& ring = drawn.rings.front();
  const QPointF centre = ring.box.center();
  const double rx = ring.box.width() / 2 - ring.penWidth / 2.0;
  const double ry = ring.box.height() / 2 - ring.penWidth / 2.0;
  for (int i = 0; i < count; ++i) {
    for (const QPolygonF& polygon : drawn.glyphs[i].fill.toSubpathPolygons()) {
      for (const QPointF& p : polygon) {
        const double x = (p.x() - centre.x()) / rx;
        const double y = (p.y() - centre.y()) / ry;
        if (x * x + y * y > 1.0) return true;
      }
    }
  }
  return false;
}

// The 14-character name on the 42 mm company seal: at its 220° the characters run into each
// other; fitted, they keep 0.3 mm of paper between them and stay inside the ring, and the notes
// say what changed.
TEST(TextFit, AFourteenCharacterNameOnThe42mmSealKeepsItsCharactersApart) {
  S settings = Preset("company-42mm.tpl");
  Set(settings, "text", kLongName);
  const Drawn before = Draw(settings);
  const double required = MmToWorking(0.3, before.gScale);
  EXPECT_LT(SmallestGap(before, 14), required) << "the unfitted name should crowd";
  EXPECT_TRUE(before.notes.fits.empty());

  Set(settings, "text-fit", QStringLiteral("True"));
  const Drawn after = Draw(settings);
  ASSERT_GE(after.glyphs.size(), 14u);
  EXPECT_GE(SmallestGap(after, 14), required);
  EXPECT_FALSE(CrossesTheRing(after, 14));
  ASSERT_EQ(after.notes.fits.size(), 1u);
  const ArcFitNote& note = after.notes.fits.front();
  EXPECT_EQ(note.text, &S::text);
  EXPECT_EQ(note.angleFrom, 220);
  EXPECT_GT(note.angleTo, 220);
  EXPECT_LE(note.angleTo, 270);
  EXPECT_TRUE(note.fits);
}

// Each step of the fit in turn: the angle within its limit, then the width, then the size; a
// name that fits is left as it is.
TEST(TextFit, SpreadsThenNarrowsThenLowersTheSize) {
  struct Case {
    const char* text;
    const char* angle;
    bool spread, narrowed, lowered;
  };
  const Case cases[] = {
      {"示例网络科技有限公司", "220", false, false, false},
      {"澄岫岚垣网络科技有限公司", "220", true, false, false},
      {"澄岫岚垣网络科技有限责任公司", "220", true, true, false},
      {"澄岫岚垣网络科技有限责任公司澄岫岚垣网络科技有限", "220", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    S settings = Preset("company-42mm.tpl");
    Set(settings, "text", QString::fromUtf8(c.text));
    Set(settings, "text-angle", QString::fromLatin1(c.angle));
    Set(settings, "text-fit", QStringLiteral("True"));
    const Drawn drawn = Draw(settings);
    if (!c.spread) {
      EXPECT_TRUE(drawn.notes.fits.empty());
      continue;
    }
    ASSERT_EQ(drawn.notes.fits.size(), 1u);
    const ArcFitNote& note = drawn.notes.fits.front();
    SCOPED_TRACE(EnglishNoteLines(drawn.notes).join(u'\n').toStdString());
    EXPECT_EQ(note.angleTo > note.angleFrom, c.spread);
    EXPECT_EQ(note.widthTo < note.widthFrom, c.narrowed);
    EXPECT_EQ(note.sizeTo < note.sizeFrom, c.lowered);
    const int n = static_cast<int>(QString::fromUtf8(c.text).size());
    if (note.fits) {
      EXPECT_GE(SmallestGap(drawn, n), MmToWorking(0.3, drawn.gScale) * 0.5);
      EXPECT_FALSE(CrossesTheRing(drawn, n));
    }
  }
}

// A name sized in millimetres (text-height-mm on the 42 mm company seal) keeps that size through
// the fit: its characters are drawn at the em the height gives, as they are without the fit, or
// lowered by just the share the fit's note states; and the fit, measured at that size, keeps them
// apart and inside the ring.
TEST(TextFit, ANameSizedInMillimetresKeepsItsHeight) {
  struct Case {
    const char* text;
    bool lowered;
  };
  const Case cases[] = {
      {"澄岫岚垣网络科技有限责任公司", false},
      {"澄岫岚垣网络科技有限责任公司澄岫岚垣网络科技有限", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    S settings = JsonPreset("company-42mm-code.json");
    Set(settings, "text", QString::fromUtf8(c.text));
    const int n = static_cast<int>(QString::fromUtf8(c.text).size());
    const Drawn set = Draw(settings);
    ASSERT_GE(set.glyphs.size(), static_cast<std::size_t>(n));
    const int em = set.glyphs.front().em;

    Set(settings, "text-fit", QStringLiteral("True"));
    const Drawn fitted = Draw(settings);
    ASSERT_EQ(fitted.notes.fits.size(), 1u);
    const ArcFitNote& note = fitted.notes.fits.front();
    EXPECT_EQ(note.sizeTo < note.sizeFrom, c.lowered);
    const double share = static_cast<double>(note.sizeTo) / note.sizeFrom;
    ASSERT_GE(fitted.glyphs.size(), static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
      EXPECT_NEAR(fitted.glyphs[i].em, em * share, 1.0) << i;
    if (note.fits) {
      EXPECT_GE(SmallestGap(fitted, n), MmToWorking(0.3, fitted.gScale) * 0.5);
      EXPECT_FALSE(CrossesTheRing(fitted, n));
    }
  }
}

// The fit measures the ring as drawn, also when its width is set in millimetres
// (ring-thickness-mm): a name that still crosses that ring is never reported as fitted, whatever
// the pixel setting of the ring's width would leave room for. A 3 mm ring over a name 1.3 mm in
// cannot be fitted (the fit never moves the name inward); at 1.2 mm the name fits.
TEST(TextFit, MeasuresARingSizedInMillimetres) {
  struct Case {
    const char* ringMm;
    bool crosses;
  };
  for (const Case& c : {Case{"1.2", false}, Case{"3", true}}) {
    SCOPED_TRACE(c.ringMm);
    S settings = JsonPreset("company-42mm-code.json");
    Set(settings, "text", kLongName);
    Set(settings, "ring-thickness-mm", QString::fromLatin1(c.ringMm));
    Set(settings, "text-inset", QStringLiteral("4"));
    Set(settings, "text-fit", QStringLiteral("True"));
    const int n = static_cast<int>(kLongName.size());
    const Drawn fitted = Draw(settings);
    EXPECT_EQ(CrossesTheRing(fitted, n), c.crosses);
    ASSERT_EQ(fitted.notes.fits.size(), 1u);
    EXPECT_EQ(fitted.notes.fits.front().fits, !c.crosses);
  }
}

// Where a glyph's cell centre lies and which way its top points (a unit vector), from the very
// transform that placed it; full-width characters, whose natural cell is an em square.
QPointF CellCentre(const Glyph& glyph) {
  return glyph.cell.map(QPointF(glyph.em / 2.0, glyph.em / 2.0));
}
QPointF Up(const Glyph& glyph) {
  const QPointF up = glyph.cell.map(QPointF(0, 0)) - glyph.cell.map(QPointF(0, 1));
  return up / std::hypot(up.x(), up.y());
}

// The outward normal of the ellipse of radii rx, ry about `centre` at its point nearest to `p`.
QPointF NearestNormal(QPointF p, QPointF centre, double rx, double ry) {
  double best = 1e18;
  QPointF normal;
  for (int k = 0; k < 360 * 200; ++k) {
    const double t = k / 200.0 * std::numbers::pi / 180.0;
    const QPointF on(centre.x() + rx * std::cos(t), centre.y() - ry * std::sin(t));
    const double d = QLineF(on, p).length();
    if (d < best) {
      best = d;
      normal = QPointF(std::cos(t) / rx, -std::sin(t) / ry);
    }
  }
  return normal / std::hypot(normal.x(), normal.y());
}

struct Spacing {
  double spread;   // (largest - smallest) / mean centre-to-centre distance
  double leanDeg;  // the largest angle between a character's top and the ellipse's normal
};

Spacing MeasureMainText(const S& settings, int count) {
  const Drawn drawn = Draw(settings);
  const double rx = drawn.width / 2.0 - settings.Spin(&S::textInset) * drawn.gScale;
  const double ry = drawn.height / 2.0 - settings.Spin(&S::textInset) * drawn.gScale;
  const QPointF centre(drawn.width / 2.0, drawn.height / 2.0);
  std::vector<double> steps;
  double lean = 0;
  for (int i = 0; i < count; ++i) {
    const QPointF c = CellCentre(drawn.glyphs[i]);
    if (i > 0) steps.push_back(QLineF(CellCentre(drawn.glyphs[i - 1]), c).length());
    const QPointF n = NearestNormal(c, centre, rx, ry);
    const QPointF up = Up(drawn.glyphs[i]);
    const double cosine = std::clamp(up.x() * n.x() + up.y() * n.y(), -1.0, 1.0);
    lean = std::max(lean, std::acos(cosine) * 180 / std::numbers::pi);
  }
  const auto [lo, hi] = std::minmax_element(steps.begin(), steps.end());
  double mean = 0;
  for (double s : steps)
    mean += s / steps.size();
  return {(*hi - *lo) / mean, lean};
}

// The 40 x 30 invoice seal's name: spaced by equal angle its characters bunch at the ends of the
// long axis and lean off the normal; by equal length they stand evenly and upright on it.
TEST(ArcSpacing, EqualLengthOnThe40x30EllipseSpacesEvenlyAndTurnsToTheNormal) {
  S settings = Preset("invoice-40x30mm.tpl");
  const int n = static_cast<int>(settings.text.size());
  ASSERT_GE(n, 6);
  const Spacing byAngle = MeasureMainText(settings, n);
  EXPECT_GT(byAngle.spread, 0.05) << "equal angles should space the characters unevenly";
  EXPECT_GT(byAngle.leanDeg, 1.0);

  Set(settings, "arc-spacing", QStringLiteral("length"));
  const Spacing byLength = MeasureMainText(settings, n);
  EXPECT_LE(byLength.spread, 0.05);
  EXPECT_LE(byLength.leanDeg, 1.0);
}

// The ellipse presets among the JSON seal files space their names by length, so that the names
// stand evenly and upright on the ellipse.
TEST(ArcSpacing, TheEllipseSealFilesStandTheirNamesEvenly) {
  for (const char* file : {"invoice-seal-40x30mm.json", "ellipse-seal-45x30mm-code.json"}) {
    SCOPED_TRACE(file);
    const S settings = JsonPreset(file);
    EXPECT_TRUE(settings.arcSpacingLength);
    const Spacing spacing = MeasureMainText(settings, static_cast<int>(settings.text.size()));
    EXPECT_LE(spacing.spread, 0.05);
    EXPECT_LE(spacing.leanDeg, 1.0);
  }
}

}  // namespace
}  // namespace sealmaker::seal
