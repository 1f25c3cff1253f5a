#include "gfx/svg_canvas.h"

#include <QBuffer>
#include <algorithm>
#include <cmath>
#include <utility>

namespace sealmaker::gfx {
namespace {

QString Number(double value) {
  return QString::number(value, 'g', 10);
}

QString ColorText(ColorRef c) {
  return QStringLiteral("#%1%2%3")
      .arg(RedOf(c), 2, 16, QChar(u'0'))
      .arg(GreenOf(c), 2, 16, QChar(u'0'))
      .arg(BlueOf(c), 2, 16, QChar(u'0'));
}

// SVG path data of a Qt path: moves, lines and cubic curves.
QString PathData(const QPainterPath& path) {
  QString d;
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    switch (e.type) {
      case QPainterPath::MoveToElement:
        d += u'M' + Number(e.x) + u' ' + Number(e.y);
        break;
      case QPainterPath::LineToElement:
        d += u'L' + Number(e.x) + u' ' + Number(e.y);
        break;
      case QPainterPath::CurveToElement:
        d += u'C' + Number(e.x) + u' ' + Number(e.y);
        break;
      case QPainterPath::CurveToDataElement:
        d += u' ' + Number(e.x) + u' ' + Number(e.y);
        break;
    }
  }
  return d;
}

QString TransformText(const QTransform& t) {
  return QStringLiteral("matrix(%1 %2 %3 %4 %5 %6)")
      .arg(Number(t.m11()), Number(t.m12()), Number(t.m21()), Number(t.m22()), Number(t.dx()),
           Number(t.dy()));
}

}  // namespace

void SvgCanvas::OnResize(int, int) {
  elements_.clear();
}

QString SvgCanvas::StrokeAttributes(int width) const {
  // Widths 0 and 1 both give a one-pixel line.
  return QStringLiteral(R"(stroke="%1" stroke-width="%2" stroke-linecap="round" )"
                        R"(stroke-linejoin="round")")
      .arg(ColorText(PenColor()))
      .arg(std::max(width, 1));
}

void SvgCanvas::AddFilledRect(double x, double y, double width, double height, ColorRef color) {
  if (color == kWhite || width <= 0 || height <= 0) return;
  elements_ += QStringLiteral(R"(<rect x="%1" y="%2" width="%3" height="%4" fill="%5"/>)")
                   .arg(Number(x), Number(y), Number(width), Number(height), ColorText(color)) +
               u'\n';
}

void SvgCanvas::FrameRect(const Rect& r) {
  if (r.right <= r.left || r.bottom <= r.top || BrushColor() == kWhite) return;
  AddFilledRect(r.left, r.top, r.Width(), 1, BrushColor());
  AddFilledRect(r.left, r.bottom - 1, r.Width(), 1, BrushColor());
  AddFilledRect(r.left, r.top, 1, r.Height(), BrushColor());
  AddFilledRect(r.right - 1, r.top, 1, r.Height(), BrushColor());
}

void SvgCanvas::FillRect(const Rect& r) {
  AddFilledRect(r.left, r.top, r.Width(), r.Height(), BrushColor());
}

void SvgCanvas::Ellipse(const Rect& r) {
  const double left = std::min(r.left, r.right);
  const double top = std::min(r.top, r.bottom);
  double width = std::abs(r.Width());
  double height = std::abs(r.Height());
  if (PenWidth() <= 1) {
    width -= 1;
    height -= 1;
  }
  const QString fill =
      BrushClear() || BrushColor() == kWhite ? QStringLiteral("none") : ColorText(BrushColor());
  elements_ += QStringLiteral(R"(<ellipse cx="%1" cy="%2" rx="%3" ry="%4" fill="%5" %6/>)")
                   .arg(Number(left + width / 2), Number(top + height / 2), Number(width / 2),
                        Number(height / 2), fill, StrokeAttributes(PenWidth())) +
               u'\n';
}

void SvgCanvas::Rectangle(const Rect& r) {
  // The outline runs through the centres of the pixels (left, top) and (right - 1, bottom - 1).
  const double left = std::min(r.left, r.right) + 0.5;
  const double top = std::min(r.top, r.bottom) + 0.5;
  const double width = std::max(std::abs(r.Width()) - 1, 0);
  const double height = std::max(std::abs(r.Height()) - 1, 0);
  const QString fill =
      BrushClear() || BrushColor() == kWhite ? QStringLiteral("none") : ColorText(BrushColor());
  elements_ += QStringLiteral(R"(<rect x="%1" y="%2" width="%3" height="%4" fill="%5" %6/>)")
                   .arg(Number(left), Number(top), Number(width), Number(height), fill,
                        StrokeAttributes(PenWidth())) +
               u'\n';
}

void SvgCanvas::LineTo(int x, int y) {
  const QPoint from = PenPosition();
  MoveTo(x, y);
  elements_ += QStringLiteral(R"(<line x1="%1" y1="%2" x2="%3" y2="%4" %5/>)")
                   .arg(from.x())
                   .arg(from.y())
                   .arg(x)
                   .arg(y)
                   .arg(StrokeAttributes(PenWidth())) +
               u'\n';
}

void SvgCanvas::AddGlyph(const QTransform& transform, const QPainterPath& path) {
  if (path.isEmpty()) return;
  elements_ += QStringLiteral(R"(<path transform="%1" fill="%2" d="%3"/>)")
                   .arg(TransformText(transform), ColorText(TextColor()), PathData(path)) +
               u'\n';
}

void SvgCanvas::TextOut(int x, int y, const QString& ch) {
  if (ch.isEmpty()) return;
  AddGlyph(GlyphTransform(x, y), outlines_.Get(Font(), ch).path);
}

void SvgCanvas::StrokeTextOutline(int x, int y, const QString& ch) {
  if (ch.isEmpty()) return;
  // The stroke is as wide across as along the glyph, so the outline is placed first, not scaled
  // with its stroke by a transform.
  const QPainterPath path = GlyphTransform(x, y).map(outlines_.Get(Font(), ch).path);
  if (path.isEmpty()) return;
  const QString fill =
      BrushClear() || BrushColor() == kWhite ? QStringLiteral("none") : ColorText(BrushColor());
  elements_ += QStringLiteral(R"(<path fill="%1" %2 d="%3"/>)")
                   .arg(fill, StrokeAttributes(PenWidth()), PathData(path)) +
               u'\n';
}

void SvgCanvas::OpaqueTextOut(int x, int y, const QString& text) {
  if (text.isEmpty()) return;
  const GlyphOutlines::Outline& outline = outlines_.Get(Font(), text);
  const QTransform transform = GlyphTransform(x, y);
  if (!BrushClear() && BrushColor() != kWhite) {
    QPainterPath cells;
    cells.addRect(QRectF(0.0, 0.0, outline.advance, EmHeight(Font())));
    elements_ += QStringLiteral(R"(<path transform="%1" fill="%2" d="%3"/>)")
                     .arg(TransformText(transform), ColorText(BrushColor()), PathData(cells)) +
                 u'\n';
  }
  AddGlyph(transform, outline.path);
}

void SvgCanvas::DrawTextCentered(const Rect& r, const QString& text) {
  if (text.isEmpty()) return;
  const GlyphOutlines::Outline& outline = outlines_.Get(Font(), text);
  const int textWidth = static_cast<int>(std::lround(outline.advance * WidthScale(Font())));
  const int left = (r.left + r.right - textWidth) / 2;
  if (!BrushClear()) AddFilledRect(left, r.top, textWidth, TextHeight(text), BrushColor());
  AddGlyph(GlyphTransform(left, r.top), outline.path);
}

void SvgCanvas::DrawPictureAsVector(const QImage& picture, VectorPicture drawing) {
  vectorPicture_ = picture;
  vectorDrawing_ = std::move(drawing);
}

void SvgCanvas::TransparentBlt(const Rect& destination, const QImage& source, ColorRef key) {
  const int destWidth = destination.Width();
  const int destHeight = destination.Height();
  if (source.isNull() || destWidth <= 0 || destHeight <= 0) return;
  if (vectorDrawing_ && source == vectorPicture_) {
    elements_ += vectorDrawing_(destination);
    return;
  }
  // Stretched by nearest pixel as the bitmap canvas does, the key made transparent, so that a
  // viewer's smoothing cannot blur it.
  const QImage src = source.convertToFormat(QImage::Format_RGB32);
  const QRgb keyRgb = qRgb(RedOf(key), GreenOf(key), BlueOf(key));
  QImage picture(destWidth, destHeight, QImage::Format_ARGB32);
  if (picture.isNull()) return;
  for (int dy = 0; dy < destHeight; ++dy) {
    const auto* srcRow = reinterpret_cast<const QRgb*>(
        src.constScanLine(static_cast<int>(std::int64_t{dy} * src.height() / destHeight)));
    auto* row = reinterpret_cast<QRgb*>(picture.scanLine(dy));
    for (int dx = 0; dx < destWidth; ++dx) {
      const QRgb pixel = srcRow[std::int64_t{dx} * src.width() / destWidth] | 0xFF000000u;
      row[dx] = pixel == keyRgb ? 0 : pixel;
    }
  }
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  elements_ +=
      QStringLiteral(R"(<image x="%1" y="%2" width="%3" height="%4" image-rendering="pixelated" )"
                     R"(preserveAspectRatio="none" xlink:href="data:image/png;base64,%5"/>)")
          .arg(destination.left)
          .arg(destination.top)
          .arg(destWidth)
          .arg(destHeight)
          .arg(QString::fromLatin1(png.toBase64())) +
      u'\n';
}

QByteArray SvgCanvas::Document(double widthMm, double heightMm) const {
  return Document(widthMm, heightMm, QRect(0, 0, Width(), Height()));
}

QByteArray SvgCanvas::Document(double widthMm, double heightMm, const QRect& view) const {
  QString text = QStringLiteral(
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     R"(<svg xmlns="http://www.w3.org/2000/svg" )"
                     R"(xmlns:xlink="http://www.w3.org/1999/xlink" version="1.1" )"
                     R"(width="%1mm" height="%2mm" viewBox="%3 %4 %5 %6" )"
                     R"(preserveAspectRatio="none">)"
                     "\n")
                     .arg(Number(widthMm), Number(heightMm))
                     .arg(view.left())
                     .arg(view.top())
                     .arg(view.width())
                     .arg(view.height());
  text += elements_;
  text += QStringLiteral("</svg>\n");
  return text.toUtf8();
}

}  // namespace sealmaker::gfx
