// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/ink_wear.h"

#include <QBuffer>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "gfx/pdf_operators.h"

namespace sealmaker::gfx {
namespace {

// Layers of the noise: each draws its own lattice from the seed, so changing one never moves
// another.
enum Layer : std::uint64_t { kBlotches = 1, kGrain, kSpeckle, kEdge, kEdgeGrain, kCuts };

// Blotches of thinner ink are about this wide; speckle holes fall in cells of this side.
constexpr double kBlotchMm = 2.5;
constexpr double kGrainMm = 0.25;
constexpr double kSpeckleCellMm = 0.35;
// The rough edge's bays run about this far along the edge, and at full roughness reach this deep.
constexpr double kEdgeBayMm = 0.5;
constexpr double kEdgeDepthMm = 0.55;
constexpr double kEdgeGrainMm = 0.12;
// Cuts start this far outside the edge, so that they open the edge instead of stopping short.
constexpr double kCutOverhangMm = 0.4;
// A cut leans at most this far from square to the edge, either way.
constexpr double kCutLeanDegrees = 25;

std::uint64_t SplitMix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ULL;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
  return x ^ (x >> 31);
}

// A number in 0..1 drawn from the seed for one layer's lattice point.
double Hash(std::uint64_t seed, std::uint64_t layer, std::int64_t ix, std::int64_t iy) {
  std::uint64_t h = SplitMix(seed ^ SplitMix(layer));
  h = SplitMix(h ^ static_cast<std::uint64_t>(ix));
  h = SplitMix(h ^ static_cast<std::uint64_t>(iy));
  return static_cast<double>(h >> 11) * 0x1.0p-53;
}

double Smooth(double t) {
  return t * t * (3 - 2 * t);
}

// Value noise in 0..1: the lattice's numbers blended smoothly between the points.
double ValueNoise(double x, double y, std::uint64_t seed, std::uint64_t layer) {
  const double fx = std::floor(x);
  const double fy = std::floor(y);
  const auto ix = static_cast<std::int64_t>(fx);
  const auto iy = static_cast<std::int64_t>(fy);
  const double tx = Smooth(x - fx);
  const double ty = Smooth(y - fy);
  const double top = std::lerp(Hash(seed, layer, ix, iy), Hash(seed, layer, ix + 1, iy), tx);
  const double bottom =
      std::lerp(Hash(seed, layer, ix, iy + 1), Hash(seed, layer, ix + 1, iy + 1), tx);
  return std::lerp(top, bottom, ty);
}

// Three octaves of value noise, 0..1: blotches with ragged outlines.
double Fractal(double x, double y, std::uint64_t seed, std::uint64_t layer) {
  double sum = 0;
  double amplitude = 0.5;
  double scale = 1;
  for (int octave = 0; octave < 3; ++octave) {
    sum += amplitude * ValueNoise(x * scale, y * scale, seed, layer + 16 * octave);
    amplitude /= 2;
    scale *= 2;
  }
  return sum / 0.875;
}

// How much of a pixel of side `pixelMm` lies beyond a boundary `distance` millimetres away
// (negative: the pixel's centre lies before it), so that the wear's edges are smooth.
double Beyond(double distance, double pixelMm) {
  return std::clamp(distance / pixelMm + 0.5, 0.0, 1.0);
}

double Radians(double degrees) {
  return degrees * std::numbers::pi / 180;
}

QString SvgNumber(double value) {
  return QString::number(value, 'g', 10);
}

// The greyscale picture as an inline image over the unit square, rows from the top: compressed,
// then written in hexadecimal, so that no byte of it can read as the image's end.
QByteArray InlineGreyImage(const QImage& grey) {
  QByteArray samples;
  samples.reserve(grey.width() * grey.height());
  for (int y = 0; y < grey.height(); ++y) {
    samples.append(reinterpret_cast<const char*>(grey.constScanLine(y)), grey.width());
  }
  // qCompress writes the length in four bytes before the zlib stream that /FlateDecode reads.
  const QByteArray zlib = qCompress(samples, 9).mid(4);
  return "BI /W " + QByteArray::number(grey.width()) + " /H " + QByteArray::number(grey.height()) +
         " /BPC 8 /CS /G /F [/AHx /Fl]\nID\n" + zlib.toHex() + ">\nEI\n";
}

double DistanceToSegment(QPointF p, const QLineF& line) {
  const QPointF d = line.p2() - line.p1();
  const double length2 = QPointF::dotProduct(d, d);
  const double t =
      length2 > 0 ? std::clamp(QPointF::dotProduct(p - line.p1(), d) / length2, 0.0, 1.0) : 0.0;
  const QPointF nearest = line.p1() + t * d;
  return std::hypot(p.x() - nearest.x(), p.y() - nearest.y());
}

}  // namespace

InkWearField::InkWearField(const InkWear& wear) : wear_(wear) {
  wear_.age = std::clamp(wear_.age, 0, 100);
  wear_.roughEdge = std::clamp(wear_.roughEdge, 0, 100);
  wear_.lines = std::max(wear_.lines, 0);
  PlaceCuts();
}

// Each cut crosses the edge at its own angle, spread evenly over the range and shaken a little,
// square to the edge there but leaning a little either way, and runs the ring's depth inward.
void InkWearField::PlaceCuts() {
  const double a = wear_.sizeMm.width() / 2;
  const double b = wear_.sizeMm.height() / 2;
  if (a <= 0 || b <= 0) return;
  double span = wear_.linesToDegrees - wear_.linesFromDegrees;
  if (span <= 0) span += 360;
  const QPointF centre(a, b);
  for (int i = 0; i < wear_.lines; ++i) {
    const double shake = 0.8 * (Hash(wear_.seed, kCuts, i, 0) - 0.5);
    const double theta = Radians(wear_.linesFromDegrees + span * (i + 0.5 + shake) / wear_.lines);
    const double lean = Radians(kCutLeanDegrees * 2 * (Hash(wear_.seed, kCuts, i, 1) - 0.5));
    QPointF onEdge;
    QPointF outward;
    if (wear_.ellipse) {
      onEdge = centre + QPointF(a * std::cos(theta), -b * std::sin(theta));
      outward = QPointF(std::cos(theta) / a, -std::sin(theta) / b);
    } else {
      // Where the ray from the centre at theta leaves the box, and that side's normal.
      const double c = std::cos(theta);
      const double s = std::sin(theta);
      const double tx = c != 0 ? a / std::abs(c) : INFINITY;
      const double ty = s != 0 ? b / std::abs(s) : INFINITY;
      onEdge = centre + std::min(tx, ty) * QPointF(c, -s);
      outward = tx < ty ? QPointF(c > 0 ? 1 : -1, 0) : QPointF(0, s > 0 ? -1 : 1);
    }
    outward /= std::hypot(outward.x(), outward.y());
    const QPointF leaning(outward.x() * std::cos(lean) - outward.y() * std::sin(lean),
                          outward.x() * std::sin(lean) + outward.y() * std::cos(lean));
    const double slant = 1 / std::cos(lean);
    const QPointF start = onEdge + leaning * (kCutOverhangMm * slant);
    cuts_.emplace_back(start, start - leaning * ((wear_.ringMm + 2 * kCutOverhangMm) * slant));
  }
}

double InkWearField::Unevenness(QPointF mm) const {
  const double age = wear_.age / 100.0;
  const double blotch = Fractal(mm.x() / kBlotchMm, mm.y() / kBlotchMm, wear_.seed, kBlotches);
  // Only the upper part of the noise thins the ink, so blotches stand apart with full ink
  // between them, as an unevenly inked pad leaves it.
  const double thinning = 0.6 * Smooth(std::clamp((blotch - 0.45) / 0.35, 0.0, 1.0));
  const double grain = 0.15 * ValueNoise(mm.x() / kGrainMm, mm.y() / kGrainMm, wear_.seed, kGrain);
  return std::clamp(1 - age * (thinning + grain), 0.0, 1.0);
}

double InkWearField::Speckle(QPointF mm, double pixelMm) const {
  // A hole may fall in each cell, more often the older the seal; it is smaller than a cell, so
  // only the cells around the point can reach it.
  const double chance = 0.35 * wear_.age / 100.0;
  const auto cx = static_cast<std::int64_t>(std::floor(mm.x() / kSpeckleCellMm));
  const auto cy = static_cast<std::int64_t>(std::floor(mm.y() / kSpeckleCellMm));
  double coverage = 1;
  for (std::int64_t y = cy - 1; y <= cy + 1; ++y) {
    for (std::int64_t x = cx - 1; x <= cx + 1; ++x) {
      if (Hash(wear_.seed, kSpeckle, x, y) >= chance) continue;
      const QPointF hole((x + Hash(wear_.seed, kSpeckle + 32, x, y)) * kSpeckleCellMm,
                         (y + Hash(wear_.seed, kSpeckle + 64, x, y)) * kSpeckleCellMm);
      const double radius = 0.04 + 0.1 * Hash(wear_.seed, kSpeckle + 96, x, y);
      coverage *= Beyond(std::hypot(mm.x() - hole.x(), mm.y() - hole.y()) - radius, pixelMm);
    }
  }
  return coverage;
}

double InkWearField::Edge(QPointF mm, double pixelMm) const {
  const double a = wear_.sizeMm.width() / 2;
  const double b = wear_.sizeMm.height() / 2;
  if (a <= 0 || b <= 0) return 1;
  const QPointF p = mm - QPointF(a, b);
  double inside;  // how far the point lies inside the edge, mm
  QPointF along;  // where along the edge it lies, for the noise: a point on a circle
  if (wear_.ellipse) {
    const double rho = std::hypot(p.x() / a, p.y() / b);
    const double length = std::hypot(p.x(), p.y());
    inside = rho > 0 ? length * (1 / rho - 1) : std::min(a, b);
    const double phi = std::atan2(p.y() / b, p.x() / a);
    const double turns = (a + b) / 2 / kEdgeBayMm;  // bays around the edge, about
    along = QPointF(std::cos(phi), std::sin(phi)) * turns;
  } else {
    inside = std::min(a - std::abs(p.x()), b - std::abs(p.y()));
    along = QPointF(mm.x() + mm.y(), mm.x() - mm.y()) / kEdgeBayMm;
  }
  const double rough = wear_.roughEdge / 100.0;
  const double depth =
      rough * kEdgeDepthMm * (0.2 + 0.8 * Fractal(along.x(), along.y(), wear_.seed, kEdge)) +
      rough * 0.15 *
          ValueNoise(mm.x() / kEdgeGrainMm, mm.y() / kEdgeGrainMm, wear_.seed, kEdgeGrain);
  return Beyond(inside - depth, pixelMm);
}

double InkWearField::LineCoverage(QPointF mm, double pixelMm) const {
  double coverage = 1;
  for (const QLineF& cut : cuts_) {
    coverage *= Beyond(DistanceToSegment(mm, cut) - wear_.lineWidthMm / 2, pixelMm);
  }
  return coverage;
}

double InkWearField::SurfaceCoverage(QPointF mm, double pixelMm) const {
  double coverage = 1;
  if (wear_.age > 0) coverage *= Unevenness(mm) * Speckle(mm, pixelMm);
  if (wear_.roughEdge > 0) coverage *= Edge(mm, pixelMm);
  return coverage;
}

double InkWearField::Coverage(QPointF mm, double pixelMm) const {
  double coverage = SurfaceCoverage(mm, pixelMm);
  if (!cuts_.empty() && coverage > 0) coverage *= LineCoverage(mm, pixelMm);
  return coverage;
}

void InkWearField::ApplyTo(QImage& picture) const {
  if (!wear_.Active() || picture.isNull()) return;
  // The picture covers the seal: its pixels are measured from its own size, so rounding its
  // pixel count does not shift the wear.
  const double pixelMmX = wear_.sizeMm.width() / picture.width();
  const double pixelMmY = wear_.sizeMm.height() / picture.height();
  const double pixelMm = std::max(pixelMmX, pixelMmY);
  const bool alpha = picture.hasAlphaChannel();
  if (alpha && picture.format() != QImage::Format_ARGB32) {
    picture = picture.convertToFormat(QImage::Format_ARGB32);
  } else if (!alpha && picture.format() != QImage::Format_RGB888 &&
             picture.format() != QImage::Format_RGB32) {
    picture = picture.convertToFormat(QImage::Format_RGB32);
  }
  const bool rgb888 = picture.format() == QImage::Format_RGB888;
  const auto faded = [](int channel, double coverage) {
    return 255 - static_cast<int>(std::lround((255 - channel) * coverage));
  };
  for (int y = 0; y < picture.height(); ++y) {
    uchar* line = picture.scanLine(y);
    for (int x = 0; x < picture.width(); ++x) {
      const QPointF mm((x + 0.5) * pixelMmX, (y + 0.5) * pixelMmY);
      if (rgb888) {
        uchar* rgb = line + 3 * x;
        if (rgb[0] == 255 && rgb[1] == 255 && rgb[2] == 255) continue;
        const double coverage = Coverage(mm, pixelMm);
        for (int c = 0; c < 3; ++c)
          rgb[c] = static_cast<uchar>(faded(rgb[c], coverage));
        continue;
      }
      QRgb& pixel = reinterpret_cast<QRgb*>(line)[x];
      if (alpha) {
        if (qAlpha(pixel) == 0) continue;
        const int kept = static_cast<int>(std::lround(qAlpha(pixel) * Coverage(mm, pixelMm)));
        pixel = qRgba(qRed(pixel), qGreen(pixel), qBlue(pixel), kept);
      } else {
        if ((pixel & 0xFFFFFF) == 0xFFFFFF) continue;
        const double coverage = Coverage(mm, pixelMm);
        pixel = qRgb(faded(qRed(pixel), coverage), faded(qGreen(pixel), coverage),
                     faded(qBlue(pixel), coverage));
      }
    }
  }
}

QSize InkWearField::MaskSize() const {
  const auto pixels = [](double mm) {
    return std::max(1, static_cast<int>(std::ceil(mm / 25.4 * kMaskDpi)));
  };
  return {pixels(wear_.sizeMm.width()), pixels(wear_.sizeMm.height())};
}

QImage InkWearField::SurfaceMask(int columns, int rows) const {
  QImage mask(std::max(columns, 1), std::max(rows, 1), QImage::Format_Grayscale8);
  const double pixelMmX = wear_.sizeMm.width() / mask.width();
  const double pixelMmY = wear_.sizeMm.height() / mask.height();
  const double pixelMm = std::max(pixelMmX, pixelMmY);
  for (int y = 0; y < mask.height(); ++y) {
    uchar* line = mask.scanLine(y);
    for (int x = 0; x < mask.width(); ++x) {
      const QPointF mm((x + 0.5) * pixelMmX, (y + 0.5) * pixelMmY);
      line[x] = static_cast<uchar>(std::lround(255 * SurfaceCoverage(mm, pixelMm)));
    }
  }
  return mask;
}

QString InkWearField::SvgMaskElements(double width, double height) const {
  const QString box = QStringLiteral(R"(x="0" y="0" width="%1" height="%2")")
                          .arg(SvgNumber(width), SvgNumber(height));
  QString mask;
  if (WearsSurface()) {
    const QSize size = MaskSize();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    SurfaceMask(size.width(), size.height()).save(&buffer, "PNG");
    mask += QStringLiteral(R"(<image %1 preserveAspectRatio="none" )"
                           R"(xlink:href="data:image/png;base64,%2"/>)")
                .arg(box, QString::fromLatin1(png.toBase64()));
  } else {
    mask += QStringLiteral(R"(<rect %1 fill="#ffffff"/>)").arg(box);
  }
  if (!cuts_.empty()) {
    const double scaleX = width / wear_.sizeMm.width();
    const double scaleY = height / wear_.sizeMm.height();
    QString d;
    for (const QLineF& cut : cuts_) {
      d += u'M' + SvgNumber(cut.x1() * scaleX) + u' ' + SvgNumber(cut.y1() * scaleY) + u'L' +
           SvgNumber(cut.x2() * scaleX) + u' ' + SvgNumber(cut.y2() * scaleY);
    }
    mask += QStringLiteral(R"(<path fill="none" stroke="#000000" stroke-width="%1" d="%2"/>)")
                .arg(SvgNumber(wear_.lineWidthMm * scaleX), d);
  }
  return mask;
}

QByteArray InkWearField::PdfMaskContent(double width, double height) const {
  QByteArray mask;
  if (WearsSurface()) {
    const QSize size = MaskSize();
    mask += "q\n" + pdf::Number(width) + " 0 0 " + pdf::Number(-height) + " 0 " +
            pdf::Number(height) + " cm\n" +
            InlineGreyImage(SurfaceMask(size.width(), size.height())) + "Q\n";
  } else {
    mask += "1 g\n" + pdf::Rectangle(0, 0, width, height) + "f\n";
  }
  if (!cuts_.empty()) {
    const double scaleX = width / wear_.sizeMm.width();
    const double scaleY = height / wear_.sizeMm.height();
    mask += "q\n0 G " + pdf::Number(wear_.lineWidthMm * scaleX) + " w 0 J\n";
    for (const QLineF& cut : cuts_) {
      mask += pdf::Number(cut.x1() * scaleX) + ' ' + pdf::Number(cut.y1() * scaleY) + " m " +
              pdf::Number(cut.x2() * scaleX) + ' ' + pdf::Number(cut.y2() * scaleY) + " l\n";
    }
    mask += "S\nQ\n";
  }
  return mask;
}

}  // namespace sealmaker::gfx
