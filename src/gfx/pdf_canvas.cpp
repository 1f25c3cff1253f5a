#include "gfx/pdf_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "gfx/pdf_operators.h"

namespace sealmaker::gfx {

void PdfCanvas::OnResize(int, int) {
  content_.clear();
  softMasks_.clear();
}

void PdfCanvas::AddFilledRect(double x, double y, double width, double height, ColorRef color) {
  if (color == kWhite || width <= 0 || height <= 0) return;
  content_ += pdf::FillColor(color) + pdf::Rectangle(x, y, width, height) + "f\n";
}

void PdfCanvas::FrameRect(const Rect& r) {
  if (r.right <= r.left || r.bottom <= r.top || BrushColor() == kWhite) return;
  AddFilledRect(r.left, r.top, r.Width(), 1, BrushColor());
  AddFilledRect(r.left, r.bottom - 1, r.Width(), 1, BrushColor());
  AddFilledRect(r.left, r.top, 1, r.Height(), BrushColor());
  AddFilledRect(r.right - 1, r.top, 1, r.Height(), BrushColor());
}

void PdfCanvas::FillRect(const Rect& r) {
  AddFilledRect(r.left, r.top, r.Width(), r.Height(), BrushColor());
}

void PdfCanvas::AddShape(const QPainterPath& path, bool closed) {
  // Widths 0 and 1 both give a one-pixel line.
  QByteArray ops =
      "q\n" + pdf::Number(std::max(PenWidth(), 1)) + " w 1 J 1 j\n" + pdf::StrokeColor(PenColor());
  const bool fill = closed && BrushPaints();
  if (fill) ops += pdf::FillColor(BrushColor());
  ops += pdf::PathOperators(path, closed);
  ops += fill ? (path.fillRule() == Qt::WindingFill ? "B\n" : "B*\n") : "S\n";
  content_ += ops + "Q\n";
}

void PdfCanvas::Ellipse(const Rect& r) {
  // The same geometry as the SVG drawing: a one-pixel outline runs through the pixel centres.
  const double left = std::min(r.left, r.right);
  const double top = std::min(r.top, r.bottom);
  double width = std::abs(r.Width());
  double height = std::abs(r.Height());
  if (PenWidth() <= 1) {
    width -= 1;
    height -= 1;
  }
  QPainterPath path;
  path.addEllipse(QRectF(left, top, std::max(width, 0.0), std::max(height, 0.0)));
  AddShape(path, true);
}

void PdfCanvas::Rectangle(const Rect& r) {
  // The outline runs through the centres of the pixels (left, top) and (right - 1, bottom - 1).
  const double left = std::min(r.left, r.right) + 0.5;
  const double top = std::min(r.top, r.bottom) + 0.5;
  const double width = std::max(std::abs(r.Width()) - 1, 0);
  const double height = std::max(std::abs(r.Height()) - 1, 0);
  QPainterPath path;
  path.addRect(QRectF(left, top, width, height));
  AddShape(path, true);
}

void PdfCanvas::LineTo(int x, int y) {
  const QPoint from = PenPosition();
  MoveTo(x, y);
  QPainterPath path(from);
  path.lineTo(x, y);
  AddShape(path, false);
}

void PdfCanvas::AddGlyph(const QTransform& transform, const QPainterPath& path) {
  if (path.isEmpty()) return;
  content_ += "q\n" + pdf::ConcatMatrix(transform) + pdf::FillColor(TextColor()) +
              pdf::FillPath(path) + "Q\n";
}

void PdfCanvas::TextOut(int x, int y, const QString& ch) {
  if (ch.isEmpty()) return;
  AddGlyph(GlyphTransform(x, y), outlines_.Get(Font(), ch).path);
}

void PdfCanvas::StrokeTextOutline(int x, int y, const QString& ch) {
  if (ch.isEmpty()) return;
  // The stroke is as wide across as along the glyph, so the outline is placed first, not scaled
  // with its stroke by a matrix.
  const QPainterPath path = GlyphTransform(x, y).map(outlines_.Get(Font(), ch).path);
  if (path.isEmpty()) return;
  AddShape(path, true);
}

void PdfCanvas::OpaqueTextOut(int x, int y, const QString& text) {
  if (text.isEmpty()) return;
  const GlyphOutlines::Outline& outline = outlines_.Get(Font(), text);
  const QTransform transform = GlyphTransform(x, y);
  if (BrushPaints()) {
    content_ += "q\n" + pdf::ConcatMatrix(transform) + pdf::FillColor(BrushColor()) +
                pdf::Rectangle(0.0, 0.0, outline.advance, EmHeight(Font())) + "f\nQ\n";
  }
  AddGlyph(transform, outline.path);
}

void PdfCanvas::DrawTextCentered(const Rect& r, const QString& text) {
  if (text.isEmpty()) return;
  const GlyphOutlines::Outline& outline = outlines_.Get(Font(), text);
  const int textWidth = static_cast<int>(std::lround(outline.advance * WidthScale(Font())));
  const int left = (r.left + r.right - textWidth) / 2;
  if (!BrushClear()) AddFilledRect(left, r.top, textWidth, TextHeight(text), BrushColor());
  AddGlyph(GlyphTransform(left, r.top), outline.path);
}

void PdfCanvas::DrawPictureAsVector(const QImage& picture, VectorPicture drawing) {
  vectorPicture_ = picture;
  vectorDrawing_ = std::move(drawing);
}

void PdfCanvas::TransparentBlt(const Rect& destination, const QImage& source, ColorRef key) {
  const int destWidth = destination.Width();
  const int destHeight = destination.Height();
  if (source.isNull() || destWidth <= 0 || destHeight <= 0) return;
  if (vectorDrawing_ && source == vectorPicture_) {
    const PdfVectorPicture picture = vectorDrawing_(destination);
    if (picture.content.isEmpty()) return;
    if (picture.mask.isEmpty()) {
      content_ += "q\n" + picture.content + "Q\n";
      return;
    }
    const QByteArray name = "SealMask" + QByteArray::number(softMasks_.size());
    softMasks_.push_back({name, picture.mask, picture.maskBox});
    content_ += "q\n/" + name + " gs\n" + picture.content + "Q\n";
    return;
  }
  // Stretched by nearest pixel as the bitmap canvas does; each run of one colour on a row becomes
  // one filled rectangle, the key's pixels left out.
  const QImage src = source.convertToFormat(QImage::Format_RGB32);
  const QRgb keyRgb = qRgb(RedOf(key), GreenOf(key), BlueOf(key));
  for (int dy = 0; dy < destHeight; ++dy) {
    const auto* srcRow = reinterpret_cast<const QRgb*>(
        src.constScanLine(static_cast<int>(std::int64_t{dy} * src.height() / destHeight)));
    int dx = 0;
    while (dx < destWidth) {
      const QRgb pixel = srcRow[std::int64_t{dx} * src.width() / destWidth] | 0xFF000000u;
      int end = dx + 1;
      while (end < destWidth &&
             (srcRow[std::int64_t{end} * src.width() / destWidth] | 0xFF000000u) == pixel) {
        ++end;
      }
      if (pixel != keyRgb) {
        content_ += pdf::FillColor(MakeColorRef(qRed(pixel), qGreen(pixel), qBlue(pixel))) +
                    pdf::Rectangle(destination.left + dx, destination.top + dy, end - dx, 1.0) +
                    "f\n";
      }
      dx = end;
    }
  }
}

}  // namespace sealmaker::gfx
