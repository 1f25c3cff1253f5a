// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/svg_canvas.h"

#include <QBuffer>
#include <algorithm>
#include <cmath>

#include "gfx/ink_wear.h"
#include "gfx/keyed_stretch.h"

namespace sealmaker::gfx {
namespace {

// Builds an SVG drawing as text: each Add method, and each blit, appends finished elements to
// elements_, with numbers, colours, paths and transforms spelled by the small helpers here. SVG
// paints elements in text order, so the order of the calls is the stacking order. WearInk instead
// rewrites what has been gathered, wrapping it in a masked group, so it has to come after the
// drawing it wears; what is added later lies outside that group. Document puts the root element
// around the text and leaves elements_ as it was, so one drawing can be written several times with
// different sizes or views. A resize empties the text.
QString Number(double value) {
  return QString::number(value, 'g', 10);
}

// Each channel is padded to two hexadecimal digits, which the # form needs: red 255, green 10,
// blue 0 gives #ff0a00.
QString ColorText(ColorRef c) {
  return QStringLiteral("#%1%2%3")
      .arg(RedOf(c), 2, 16, QChar(u'0'))
      .arg(GreenOf(c), 2, 16, QChar(u'0'))
      .arg(BlueOf(c), 2, 16, QChar(u'0'));
}

// SVG path data of a Qt path: moves, lines and cubic curves.
QString PathData(const QPainterPath& path) {
  QString d;
  // Qt stores a cubic as one CurveToElement with the first control point and two
  // CurveToDataElements after it, so C and two bare pairs make one curve. No Z is written: a
  // closed subpath ends with a line back to its start, and the round caps and joins of the strokes
  // used here hide the seam.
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

// Both sides compute x' = m11 x + m21 y + dx, so Qt's members go in this order unswapped. The
// projective members are not written; the transform must be affine.
QString TransformText(const QTransform& t) {
  return QStringLiteral("matrix(%1 %2 %3 %4 %5 %6)")
      .arg(Number(t.m11()), Number(t.m12()), Number(t.m21()), Number(t.m22()), Number(t.dx()),
           Number(t.dy()));
}

}  // namespace

void SvgCanvas::OnResize(int, int) {
  elements_.clear();
}

QString SvgCanvas::StrokeAttributes() const {
  // Widths 0 and 1 both give a one-pixel line.
  return QStringLiteral(R"(stroke="%1" stroke-width="%2" stroke-linecap="round" )"
                        R"(stroke-linejoin="round")")
      .arg(ColorText(PenColor()))
      .arg(std::max(PenWidth(), 1));
}

QString SvgCanvas::ShapeFill() const {
  return BrushPaints() ? ColorText(BrushColor()) : QStringLiteral("none");
}

// Takes its colour from the caller and has no stroke, so neither pen nor brush matters here.
void SvgCanvas::AddFilledRect(double x, double y, double width, double height, ColorRef color) {
  elements_ += QStringLiteral(R"(<rect x="%1" y="%2" width="%3" height="%4" fill="%5"/>)")
                   .arg(Number(x), Number(y), Number(width), Number(height), ColorText(color)) +
               u'\n';
}

// SVG wants centre and radii: a box at x 10 that is 20 wide gives cx 20 and rx 10.
void SvgCanvas::AddEllipse(const QRectF& box) {
  elements_ +=
      QStringLiteral(R"(<ellipse cx="%1" cy="%2" rx="%3" ry="%4" fill="%5" %6/>)")
          .arg(Number(box.x() + box.width() / 2), Number(box.y() + box.height() / 2),
               Number(box.width() / 2), Number(box.height() / 2), ShapeFill(), StrokeAttributes()) +
      u'\n';
}

void SvgCanvas::AddRectangle(const QRectF& box) {
  elements_ += QStringLiteral(R"(<rect x="%1" y="%2" width="%3" height="%4" fill="%5" %6/>)")
                   .arg(Number(box.x()), Number(box.y()), Number(box.width()), Number(box.height()),
                        ShapeFill(), StrokeAttributes()) +
               u'\n';
}

// A line whose ends are equal still shows as a dot, because round caps are drawn at zero length
// too.
void SvgCanvas::AddLine(QPoint from, QPoint to) {
  elements_ += QStringLiteral(R"(<line x1="%1" y1="%2" x2="%3" y2="%4" %5/>)")
                   .arg(from.x())
                   .arg(from.y())
                   .arg(to.x())
                   .arg(to.y())
                   .arg(StrokeAttributes()) +
               u'\n';
}

void SvgCanvas::AddGlyph(const QTransform& transform, const QPainterPath& path) {
  elements_ += QStringLiteral(R"(<path transform="%1" fill="%2" d="%3"/>)")
                   .arg(TransformText(transform), ColorText(TextColor()), PathData(path)) +
               u'\n';
}

void SvgCanvas::AddStrokedOutline(const QPainterPath& path) {
  elements_ += QStringLiteral(R"(<path fill="%1" %2 d="%3"/>)")
                   .arg(ShapeFill(), StrokeAttributes(), PathData(path)) +
               u'\n';
}

// The rectangle starts at the origin of the untransformed text, and the transform carries it into
// place. The brush's colour is used without asking BrushPaints().
void SvgCanvas::AddTextCells(const QTransform& transform, double width, double height) {
  QPainterPath cells;
  cells.addRect(QRectF(0.0, 0.0, width, height));
  elements_ += QStringLiteral(R"(<path transform="%1" fill="%2" d="%3"/>)")
                   .arg(TransformText(transform), ColorText(BrushColor()), PathData(cells)) +
               u'\n';
}

void SvgCanvas::DrawCentrePattern(const Rect& destination, const CentrePattern& pattern) {
  if (!pattern.vector) {
    TransparentBlt(destination, pattern.picture, pattern.key);
    return;
  }
  // The picture is only a test for an empty pattern here; what gets drawn is the vector.
  if (pattern.picture.isNull() || destination.Width() <= 0 || destination.Height() <= 0) return;
  // A drawing holds one seal, so one name for the mask is enough.
  elements_ += pattern.vector->SvgElements(
      QRectF(destination.left, destination.top, destination.Width(), destination.Height()),
      QStringLiteral("centre-pattern-white"));
}

void SvgCanvas::TransparentBlt(const Rect& destination, const QImage& source, ColorRef key) {
  const int destWidth = destination.Width();
  const int destHeight = destination.Height();
  if (source.isNull() || destWidth <= 0 || destHeight <= 0) return;
  // Stretched by nearest pixel as the bitmap canvas does, the key made transparent, so that a
  // viewer's smoothing cannot blur it.
  const QRgb keyRgb = qRgb(RedOf(key), GreenOf(key), BlueOf(key));
  QImage picture(destWidth, destHeight, QImage::Format_ARGB32);
  if (picture.isNull()) return;
  // A new QImage holds undefined pixels, and the loop below skips those of the key colour, so they
  // must be transparent beforehand.
  picture.fill(Qt::transparent);
  const QRect whole(0, 0, destWidth, destHeight);
  // The stretch starts at 0, 0 because the picture has its own coordinates; the destination's
  // offset goes into the image element's x and y.
  KeyedStretch({0, 0, destWidth, destHeight}, whole, source, keyRgb)
      .ForEachRow([&](int y, int from, int to, const auto& pixel) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = from; x < to; ++x) {
          const QRgb colour = pixel(x);
          // qRgb gives keyRgb an alpha of 255, so only a pixel equal in all four bytes counts as
          // the key.
          if (colour != keyRgb) row[x] = colour;
        }
      });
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

void SvgCanvas::WearInk(const InkWearField& wear) {
  // With nothing drawn there is nothing to mask, and elements_ stays empty.
  if (elements_.isEmpty() || Width() <= 0 || Height() <= 0) return;
  // This is the mask's region in canvas units; SVG hides the parts of the masked group that lie
  // outside it.
  const QString box = QStringLiteral(R"(x="0" y="0" width="%1" height="%2")")
                          .arg(Number(Width()), Number(Height()));
  const QString mask = wear.SvgMaskElements(Width(), Height());
  // Masks take their luminance in sRGB here, so the picture's greys mean what they say.
  elements_ = QStringLiteral(R"(<defs><mask id="seal-wear" maskUnits="userSpaceOnUse" %1 )"
                             R"(style="color-interpolation:sRGB">%2</mask></defs>)"
                             "\n"
                             R"X(<g mask="url(#seal-wear)">)X"
                             "\n")
                  .arg(box, mask) +
              elements_ + QStringLiteral("</g>\n");
}

QByteArray SvgCanvas::Document(double widthMm, double heightMm) const {
  return Document(widthMm, heightMm, QRect(0, 0, Width(), Height()));
}

// The view only sets the viewBox; elements outside it stay in the text. Each axis is scaled on its
// own: a view 400 wide at 40 mm makes a unit 0.1 mm across, whatever the height gives.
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
  // Added after the placeholders are filled, so a percent sign in the elements cannot be taken for
  // one.
  text += elements_;
  text += QStringLiteral("</svg>\n");
  return text.toUtf8();
}

}  // namespace sealmaker::gfx
