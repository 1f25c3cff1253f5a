// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/pdf_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "gfx/ink_wear.h"
#include "gfx/keyed_stretch.h"
#include "gfx/pdf_operators.h"
#include "gfx/svg_pdf_operators.h"

namespace sealmaker::gfx {

// Builds the content stream by appending to content_, while softMasks_ holds the masks that the
// stream's "gs" operators refer to by name, so the two are cleared and rewritten together.
// Outlines go through AddShape, glyphs and text cells are filled under their own matrix, and
// pictures become filled runs or vector operators. WearInk wraps what has been drawn up to that
// moment, so anything added later lies outside the wear mask.
void PdfCanvas::OnResize(int, int) {
  content_.clear();
  softMasks_.clear();
}

// The colour is set without q/Q and stays in force afterwards, which is why the other fills here
// set their own colour first.
void PdfCanvas::AddFilledRect(double x, double y, double width, double height, ColorRef color) {
  content_ += pdf::FillColor(color) + pdf::Rectangle(x, y, width, height) + "f\n";
}

void PdfCanvas::AddShape(const QPainterPath& path, bool closed) {
  // Widths 0 and 1 both give a one-pixel line.
  QByteArray ops =
      "q\n" + pdf::Number(std::max(PenWidth(), 1)) + " w 1 J 1 j\n" + pdf::StrokeColor(PenColor());
  // An open path is never filled, even when the brush paints.
  const bool fill = closed && BrushPaints();
  if (fill) ops += pdf::FillColor(BrushColor());
  ops += pdf::PathOperators(path, closed);
  ops += fill ? (path.fillRule() == Qt::WindingFill ? "B\n" : "B*\n") : "S\n";
  content_ += ops + "Q\n";
}

void PdfCanvas::AddEllipse(const QRectF& box) {
  QPainterPath path;
  path.addEllipse(
      QRectF(box.x(), box.y(), std::max(box.width(), 0.0), std::max(box.height(), 0.0)));
  AddShape(path, true);
}

void PdfCanvas::AddRectangle(const QRectF& box) {
  QPainterPath path;
  path.addRect(box);
  AddShape(path, true);
}

void PdfCanvas::AddLine(QPoint from, QPoint to) {
  QPainterPath path(from);
  path.lineTo(to);
  AddShape(path, false);
}

// The path stays in glyph coordinates; q/Q keeps the matrix from moving whatever is drawn next.
void PdfCanvas::AddGlyph(const QTransform& transform, const QPainterPath& path) {
  content_ += "q\n" + pdf::ConcatMatrix(transform) + pdf::FillColor(TextColor()) +
              pdf::FillPath(path) + "Q\n";
}

void PdfCanvas::AddStrokedOutline(const QPainterPath& path) {
  AddShape(path, true);
}

void PdfCanvas::AddTextCells(const QTransform& transform, double width, double height) {
  content_ += "q\n" + pdf::ConcatMatrix(transform) + pdf::FillColor(BrushColor()) +
              pdf::Rectangle(0.0, 0.0, width, height) + "f\nQ\n";
}

void PdfCanvas::DrawCentrePattern(const Rect& destination, const CentrePattern& pattern) {
  if (!pattern.vector) {
    TransparentBlt(destination, pattern.picture, pattern.key);
    return;
  }
  // The picture is not drawn on this path, but a null one still means that nothing is drawn.
  if (pattern.picture.isNull() || destination.Width() <= 0 || destination.Height() <= 0) return;
  const QRectF area(destination.left, destination.top, destination.Width(), destination.Height());
  const PatternVector::Layers layers = pattern.vector->Place(area);
  const QByteArray drawing = SvgElementsAsPdf(layers.drawing, area);
  if (drawing.isEmpty()) return;
  const QByteArray mask = SvgElementsAsPdf(layers.mask, area);
  // With no mask operators the whole drawing shows, so no soft mask is registered.
  if (mask.isEmpty()) {
    content_ += "q\n" + drawing + "Q\n";
    return;
  }
  // The number is the list's size before the push: SealMask0 for the first mask, SealMask1 for the
  // second.
  const QByteArray name = "SealMask" + QByteArray::number(softMasks_.size());
  softMasks_.push_back({name, mask, area});
  content_ += "q\n/" + name + " gs\n" + drawing + "Q\n";
}

void PdfCanvas::TransparentBlt(const Rect& destination, const QImage& source, ColorRef key) {
  const int destWidth = destination.Width();
  const int destHeight = destination.Height();
  if (source.isNull() || destWidth <= 0 || destHeight <= 0) return;
  // Stretched by nearest pixel as the bitmap canvas does; each run of one colour on a row becomes
  // one filled rectangle, the key's pixels left out.
  const QRgb keyRgb = qRgb(RedOf(key), GreenOf(key), BlueOf(key));
  const QRect whole(destination.left, destination.top, destWidth, destHeight);
  // A run of 5 pixels at x 10, y 3 becomes the rectangle "10 3 5 1 re".
  for (const ShapeRuns::Run& run : KeyedStretch(destination, whole, source, keyRgb).Runs()) {
    content_ +=
        pdf::FillColor(MakeColorRef(qRed(run.colour), qGreen(run.colour), qBlue(run.colour))) +
        pdf::Rectangle(run.x, run.y, run.length, 1.0) + "f\n";
  }
}

void PdfCanvas::WearInk(const InkWearField& wear) {
  if (content_.isEmpty() || Width() <= 0 || Height() <= 0) return;
  // A soft mask set inside the worn content would replace the wear's, not add to it: the
  // pattern's own masks give way, its white parts painted white, which under the seal's
  // multiplied ink leaves the page as the mask did.
  for (const PdfSoftMask& mask : softMasks_)
    content_.replace("/" + mask.name + " gs\n", "");
  // Cleared only after the loop, which needs the names to find the operators. On a second call the
  // loop also strips the earlier SealWear, so only the newest wear applies.
  softMasks_.clear();
  const QByteArray mask = wear.PdfMaskContent(Width(), Height());
  const QByteArray name = "SealWear";
  softMasks_.push_back({name, mask, QRectF(0, 0, Width(), Height())});
  content_ = "q\n/" + name + " gs\n" + content_ + "Q\n";
}

}  // namespace sealmaker::gfx
