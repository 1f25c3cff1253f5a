// SPDX-License-Identifier: GPL-3.0-or-later
#include "seal/patterns/pattern_shape.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <stdexcept>

namespace sealmaker::seal {
namespace {

// A pixel counts as covered once the drawing covers at least half of it; less than that is
// antialiasing spill of an edge and stays transparent.
bool MostlyCovered(int coverage) {
  return coverage * 2 >= 255;
}

// Tint step of a pixel that is `ink` (0..255) inked: the step whose lightness 33 * step / 4
// lies nearest to the pixel's lightness 255 - ink.
int NearestTintStep(int ink) {
  return ((255 - ink) * 8 + 33) / 66;
}

}  // namespace

int ToneFromCoverage(int coverage, int white, PatternEdges edges) {
  const int ink = coverage - std::clamp(white, 0, coverage);
  if (edges == PatternEdges::Hard) {
    if (MostlyCovered(ink)) return 0;
  } else {
    const int step = NearestTintStep(ink);
    if (step <= PatternShape::kLightestTint) return step;
  }
  return MostlyCovered(coverage) ? PatternShape::kWhite : PatternShape::kEmpty;
}

PatternShape::PatternShape() {
  tones_.fill(kEmpty);
}

PatternShape PatternShape::FromSvg(const QByteArray& svg, const QRect& drawnArea,
                                   PatternEdges edges) {
  QSvgRenderer renderer(svg);
  if (!renderer.isValid()) throw std::runtime_error("the drawing is not a readable SVG picture");

  QImage canvas(kPatternSide, kPatternSide, QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::transparent);
  {
    QPainter painter(&canvas);
    renderer.render(&painter, QRectF(drawnArea));
  }

  PatternShape shape;
  for (int y = 0; y < kPatternSide; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
    for (int x = 0; x < kPatternSide; ++x) {
      // Premultiplied: the grey value is already the white-covered share of the pixel.
      const QRgb pixel = line[x];
      const int white = qGray(qRed(pixel), qGreen(pixel), qBlue(pixel));
      shape.tones_[Offset(x, y)] =
          static_cast<std::int8_t>(ToneFromCoverage(qAlpha(pixel), white, edges));
    }
  }
  return shape;
}

}  // namespace sealmaker::seal
