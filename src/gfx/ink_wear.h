// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QLineF>
#include <QPointF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <cstdint>
#include <vector>

namespace sealmaker::gfx {

// How worn a seal's ink looks: what the seal's settings ask for, in the seal's millimetres. All
// zero asks for nothing, and nothing of the seal is touched.
struct InkWear {
  int age = 0;             // ink unevenness and speckle, 0..100
  std::uint64_t seed = 0;  // the same seed gives the same wear, pixel for pixel
  int roughEdge = 0;       // how deep the outer edge is eaten, 0..100
  int lines = 0;           // security lines: fine cuts across the ring
  double lineWidthMm = 0.08;
  double linesFromDegrees = 0;  // where around the ring the cuts fall, counter-clockwise from the
  double linesToDegrees = 360;  // right-hand end of the horizontal
  QSizeF sizeMm;                // the seal's outer ellipse (or, for the square seal, its box)
  double ringMm = 1.0;          // how deep the cuts reach in from the outer edge
  bool ellipse = true;          // false: the edge is the box's, for the square seal

  bool Active() const { return age > 0 || roughEdge > 0 || lines > 0; }
};

// The wear as a field of coverage over the seal: at each point how much of the ink stays (0..1),
// which multiplies whatever was drawn there. It only ever takes ink away, so a worn seal stays
// inside the shape it had. The noise is a hash of lattice points and the seed (no global random
// state), so the same settings give the same field on every run, and the field is defined in
// millimetres, so a seal looks worn the same way at every resolution.
class InkWearField {
 public:
  explicit InkWearField(const InkWear& wear);

  // The coverage at `mm` (from the seal's top-left corner, y down), its edges smoothed over
  // `pixelMm` (the side of the pixel it is sampled for).
  double Coverage(QPointF mm, double pixelMm) const;
  // The same without the security lines: what the image mask of a vector drawing holds, its cuts
  // being drawn as lines (Cuts).
  double SurfaceCoverage(QPointF mm, double pixelMm) const;
  // The security lines, each a cut `LineWidthMm()` wide, in millimetres from the top-left corner.
  const std::vector<QLineF>& Cuts() const { return cuts_; }
  double LineWidthMm() const { return wear_.lineWidthMm; }
  // Whether the surface (unevenness, speckle, rough edge) takes ink anywhere.
  bool WearsSurface() const { return wear_.age > 0 || wear_.roughEdge > 0; }
  QSizeF SizeMm() const { return wear_.sizeMm; }
  // The side of a surface mask's pixels for a vector drawing: fine enough for the speckle.
  static constexpr double kMaskDpi = 300;
  // The columns and rows of that mask over the seal.
  QSize MaskSize() const;

  // Takes the worn ink out of `picture`, which covers the seal's size: an opaque picture
  // goes toward white, one with alpha (ARGB32, straight) loses alpha. White pixels stay as they
  // are, so the work is where the ink is.
  void ApplyTo(QImage& picture) const;
  // The surface's coverage as a greyscale picture (Grayscale8, white where the ink stays) of
  // `columns` x `rows` pixels over the seal, for the soft mask of a vector drawing.
  QImage SurfaceMask(int columns, int rows) const;

  // The wear as the elements of an SVG mask over `width` x `height` user units that show the
  // seal's size: the surface as an embedded greyscale PNG, the cuts as black strokes, so that
  // they stay sharp at any size. For a drawing whose user unit is not a working pixel.
  QString SvgMaskElements(double width, double height) const;
  // The same as the content of a PDF luminosity soft mask over `width` x `height` units (y down,
  // as the seal's drawing is): the surface as an inline greyscale image, the cuts as strokes.
  QByteArray PdfMaskContent(double width, double height) const;

 private:
  double Unevenness(QPointF mm) const;
  double Speckle(QPointF mm, double pixelMm) const;
  double Edge(QPointF mm, double pixelMm) const;
  double LineCoverage(QPointF mm, double pixelMm) const;
  void PlaceCuts();

  InkWear wear_;
  std::vector<QLineF> cuts_;
};

}  // namespace sealmaker::gfx
