// SPDX-License-Identifier: GPL-3.0-or-later
// The round seal's arc layout beyond equal angles: characters spaced by equal length on ellipses
// (arc-spacing=length), names fitted to their arc (text-fit, inner-text-fit), and the characters
// a text element's face lacks.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "gfx/ink_distance.h"
#include "seal/round/arc_characters.h"
#include "seal/round/arc_spacing.h"
#include "seal/round/measures.h"
#include "seal/round/round_seal_renderer.h"
#include "text/cp936.h"

namespace sealmaker::seal {
namespace {

using Settings = RoundSealSettings;

// The gap the fit keeps between neighbouring characters' ink, as a share of a character's cell
// width: about the stroke of a bold seal character, so that neighbours read as two.
constexpr double kFitGapShare = 0.1;

// The shortest distance between two glyphs' ink, stroke-bold included, up to `limit`.
double GlyphGap(const gfx::InkCanvas::Glyph& a, const gfx::InkCanvas::Glyph& b, double limit) {
  double gap = gfx::InkDistance(a.fill, b.fill, limit);
  if (!a.stroke.isEmpty()) {
    gap = std::min(
        gap, gfx::InkDistance(a.stroke, b.fill, limit + a.strokeHalfWidth) - a.strokeHalfWidth);
  }
  if (!b.stroke.isEmpty()) {
    gap = std::min(
        gap, gfx::InkDistance(a.fill, b.stroke, limit + b.strokeHalfWidth) - b.strokeHalfWidth);
  }
  return std::max(gap, 0.0);
}

// Whether every corner of the glyph's ink lies inside the ellipse of radii `rx`, `ry` about
// (cx, cy).
bool InsideEllipse(const gfx::InkCanvas::Glyph& glyph, double cx, double cy, double rx, double ry) {
  const double reach = glyph.strokeHalfWidth;
  for (const QPainterPath* path : {&glyph.fill, &glyph.stroke}) {
    for (const QPolygonF& polygon : path->toSubpathPolygons()) {
      for (const QPointF& p : polygon) {
        const double x = (p.x() - cx) / (rx - reach);
        const double y = (p.y() - cy) / (ry - reach);
        if (x * x + y * y > 1.0) return false;
      }
    }
  }
  return true;
}

}  // namespace

RoundSealNotes NotesOfPass(const RoundSealSettings& settings, const PatternProvider& patterns) {
  RoundSealRenderer renderer(patterns, std::make_unique<gfx::InkCanvas>());
  renderer.RenderRoundSeal(settings);
  return renderer.Notes();
}

QByteArray RoundSealRenderer::SelectElementFace(const QString& face) {
  QByteArray before = canvas_->Font().faceName;
  if (!face.isEmpty()) canvas_->SetFontFace(text::ToCp936(face));
  return before;
}

void RoundSealRenderer::NoteMissingCharacters(QString RoundSealSettings::*text) {
  const gfx::LogFont& font = canvas_->Font();
  // Without a face the drawing takes Qt's default font: there is no face to fall short of.
  if (font.faceName.isEmpty()) return;
  for (const gfx::GlyphCoverage::Missing& missing :
       coverage_.MissingCharacters(font, settings_->*text)) {
    notes_.missing.push_back({text, missing});
  }
}

void RoundSealRenderer::DrawLaidOutArcText(ArcText arc) {
  if (arc.fit) FitArcText(arc);
  gfx::Canvas& canvas = *canvas_;
  const int setSize = ArcSetSize(arc);
  if (arc.fittedSize >= 0) SelectArcSize(arc, arc.fittedSize, canvas);
  if (settings_->arcSpacingLength) {
    DrawArcTextByLength(arc, canvas);
  } else {
    DrawArcText(arc, canvas);
  }
  if (arc.fittedSize >= 0) SelectArcSize(arc, setSize, canvas);
}

int RoundSealRenderer::ArcSetSize(const ArcText& arc) const {
  if (arc.setEm <= 0) return Scaled(Spin(&Settings::textSize));
  // A point is 96 / 72 pixels at the canvas's fixed 96 pixels per inch.
  return std::max(1, RoundHalfUp(arc.setEm * 72.0 / 96.0));
}

void RoundSealRenderer::SelectArcSize(const ArcText& arc, int points, gfx::Canvas& target) const {
  if (arc.setEm <= 0) {
    target.SetFontSize(points);
    return;
  }
  gfx::LogFont font = target.Font();
  font.height =
      -std::max(1, RoundHalfUp(static_cast<double>(arc.setEm) * points / ArcSetSize(arc)));
  target.SelectFont(font);
}

void RoundSealRenderer::DrawArcTextByLength(const ArcText& arc, gfx::Canvas& target) {
  const QStringList characters = ArcCharacters(arc.text);
  const int n = static_cast<int>(characters.size());
  if (n == 0) return;
  const bool isInner = arc.kind == ArcText::Kind::Inner;
  const bool isRider3 = arc.kind == ArcText::Kind::Rider3;
  const double inset = arc.inset * static_cast<double>(gScale_);
  const int glyphWidth = arc.fittedWidth >= 0 ? arc.fittedWidth : Scaled(arc.widthUnits);
  const int strokeBold = isInner ? Spin(&Settings::innerTextBold) : Spin(&Settings::textBold);

  LengthSpacedArc spaced;
  spaced.centreX = target.Width() / 2.0;
  spaced.centreY = target.Height() / 2.0;
  // The cells' outer edges on the reference ellipse, as in the equal-angle layout: the tops of
  // the main and inner text, the bottoms of rider 3, which hangs outward by a cell.
  spaced.radiusX = spaced.centreX - inset;
  spaced.radiusY = spaced.centreY - inset;
  if (spaced.radiusX <= 0 || spaced.radiusY <= 0) return;
  spaced.cellHeight = target.TextHeight(QStringLiteral("我"));
  // A cell is twice the font's average width (the face's natural width for 0) times its share.
  const std::int64_t half = std::int64_t{glyphWidth} + strokeBold;
  const double fullCell = half > 0 ? 2.0 * static_cast<double>(half) : spaced.cellHeight;
  for (const QString& ch : characters)
    spaced.cellWidths.push_back(fullCell * ArcCellShare(ch));
  const double total = n >= 2 ? static_cast<double>(arc.totalAngle) : 0.0;
  const double offset = static_cast<double>(arc.offset) * 180.0 / std::numbers::pi;
  spaced.topsOutward = !isRider3;
  // Left to right: over the top clockwise, along the bottom counter-clockwise.
  spaced.firstDegrees = isRider3 ? 270 - total / 2 : 90 + total / 2 + offset;
  spaced.lastDegrees = isRider3 ? 270 + total / 2 : 90 - total / 2 + offset;

  const bool shifted = isInner && settings_->widthMm.trimmed() != settings_->heightMm.trimmed();
  const std::vector<ArcCell> cells = PlaceByLength(spaced);
  for (int i = 0; i < static_cast<int>(cells.size()); ++i) {
    int x = RoundHalfUp(cells[i].corner.x());
    int y = RoundHalfUp(cells[i].corner.y());
    if (i == 0 && !isRider3 && &target == canvas_.get()) firstCharPos_ = QPoint(x, y);
    // Each character already stands on the normal, which the inner text's tilt corrections make
    // up for in equal angles; its shift still moves the whole text.
    if (shifted) {
      x += Spin(&Settings::innerTextShiftX);
      y += Spin(&Settings::innerTextShiftY);
    }
    DrawGlyphTurned(std::llround(cells[i].escapementTenths), x, y, glyphWidth, characters[i],
                    strokeBold, target);
  }
}

int RoundSealRenderer::RingInnerInset() const {
  if (settings_->doubleRing) {
    // The double ring's stroke is centred (2 pens + gap + half a pen) in from the edge.
    const int pen = Scaled(Spin(&Settings::doubleRingThickness));
    return 3 * pen + Scaled(Spin(&Settings::doubleRingGap));
  }
  return RingPenWidth();  // the pen the outer ring is drawn with, ring-thickness-mm included
}

bool RoundSealRenderer::TrialFits(const ArcText& arc, const ArcTrial& trial) {
  ArcText tried = arc;
  tried.totalAngle = trial.totalAngle;
  tried.fittedWidth = trial.glyphWidth;
  tried.fittedSize = trial.fontSize;
  gfx::InkCanvas& ink = trialInk_;
  ink.Resize(canvas_->Width(), canvas_->Height());
  ink.SelectFont(canvas_->Font());
  SelectArcSize(arc, trial.fontSize, ink);
  if (settings_->arcSpacingLength) {
    DrawArcTextByLength(tried, ink);
  } else {
    DrawArcText(tried, ink);
  }
  const std::vector<gfx::InkCanvas::Glyph>& glyphs = ink.Glyphs();
  const int em = gfx::EmHeight(ink.Font());
  const double cell = trial.glyphWidth > 0 ? 2.0 * trial.glyphWidth : em;
  const double wanted = kFitGapShare * cell;
  const double cx = ink.Width() / 2.0;
  const double cy = ink.Height() / 2.0;
  const double inset = RingInnerInset();
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    if (!InsideEllipse(glyphs[i], cx, cy, cx - inset, cy - inset)) return false;
    if (i + 1 < glyphs.size() && GlyphGap(glyphs[i], glyphs[i + 1], wanted) < wanted) return false;
  }
  return true;
}

void RoundSealRenderer::FitArcText(ArcText& arc) {
  // One character has no neighbours to keep apart from.
  if (ArcCharacters(arc.text).size() < 2) return;
  const ArcTrial set{arc.totalAngle, Scaled(arc.widthUnits), ArcSetSize(arc)};
  const ArcFit fit =
      seal::FitArcText(set, {}, [&](const ArcTrial& trial) { return TrialFits(arc, trial); });
  if (fit.trial == set && fit.fits) return;
  arc.totalAngle = fit.trial.totalAngle;
  arc.fittedWidth = fit.trial.glyphWidth;
  arc.fittedSize = fit.trial.fontSize;
  notes_.fits.push_back({arc.kind == ArcText::Kind::Inner ? &Settings::innerText : &Settings::text,
                         set.totalAngle, fit.trial.totalAngle, set.glyphWidth, fit.trial.glyphWidth,
                         set.fontSize, fit.trial.fontSize, gScale_, fit.fits});
}

}  // namespace sealmaker::seal
