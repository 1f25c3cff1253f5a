// SPDX-License-Identifier: GPL-3.0-or-later
#include "seal/square/square_seal_layout.h"

#include <QFont>
#include <QPainter>
#include <QRegularExpression>
#include <QTransform>
#include <algorithm>
#include <cmath>

#include "gfx/pdf_operators.h"

namespace sealmaker::seal {
namespace {

constexpr double kMmPerInch = 25.4;
// Both limits are inclusive and apply to each side on its own, so 5x200 passes and 4x30 does not.
constexpr double kSmallestSideMm = 5;
constexpr double kLargestSideMm = 200;
// Glyph outlines are taken at this em in font pixels, far above any hinting, then scaled to
// their cells.
constexpr int kOutlineEm = 1000;
// Fractions of the shorter side: the automatic frame, the room between the frame's inside and
// the text, and the room between neighbouring cells. A seal carver leaves about this much.
constexpr double kAutomaticFrame = 0.05;
constexpr double kTextMargin = 0.03;
constexpr double kCellGap = 0.04;
// The wear's soft mask, named as the round seal's is.
const QByteArray kWearMaskName = QByteArrayLiteral("SealWear");

std::optional<double> ParseMm(const QString& text) {
  bool ok = false;
  const double value = text.toDouble(&ok);
  return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

QString SvgColour(gfx::ColorRef color) {
  return QStringLiteral("#%1%2%3")
      .arg(gfx::RedOf(color), 2, 16, QLatin1Char('0'))
      .arg(gfx::GreenOf(color), 2, 16, QLatin1Char('0'))
      .arg(gfx::BlueOf(color), 2, 16, QLatin1Char('0'));
}

// Borrows the PDF number format, so coordinates are written alike in both vector outputs.
QString SvgNumber(double value) {
  return QString::fromLatin1(gfx::pdf::Number(value));
}

// Turns a path into the d attribute of an SVG path element. Each subpath is closed with Z, written
// before the next M and once at the end; an empty path gives an empty string.
QString SvgPathData(const QPainterPath& path) {
  QStringList parts;
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    const QString point = SvgNumber(e.x) + u' ' + SvgNumber(e.y);
    switch (e.type) {
      case QPainterPath::MoveToElement:
        if (i > 0) parts << QStringLiteral("Z");
        parts << u'M' + point;
        break;
      case QPainterPath::LineToElement:
        parts << u'L' + point;
        break;
      case QPainterPath::CurveToElement:
        parts << u'C' + point;
        break;
      // Qt stores a cubic curve as one CurveToElement and two of these, so the points follow the C
      // without a letter of their own.
      case QPainterPath::CurveToDataElement:
        parts << point;
        break;
    }
  }
  if (!parts.isEmpty()) parts << QStringLiteral("Z");
  return parts.join(u' ');
}

// The origin is the start of the baseline, so the ink lies off centre and the caller has to place
// it by its bounding box.
QPainterPath GlyphOutline(const QFont& font, const QString& character) {
  QPainterPath path;
  path.addText(0, 0, font, character);
  path.setFillRule(Qt::WindingFill);
  return path;
}

}  // namespace

SquareSealLayout::SquareSealLayout(const SquareSealMeasures& measures) : measures_(measures) {
  const QRectF outer(QPointF(0, 0), measures_.sizeMm);
  const double f = measures_.frameMm;
  // With the odd-even rule the two nested rectangles fill as a ring: a 20 x 20 seal with a 1 mm
  // frame is inked between 0..20 and 1..19.
  frame_.setFillRule(Qt::OddEvenFill);
  frame_.addRect(outer);
  frame_.addRect(outer.adjusted(f, f, -f, -f));
  LayOutGlyphs();
  // An empty wear_ is what Picture, Svg, PdfContent and PdfSoftMasks test to leave the seal
  // unworn.
  if (measures_.wear.Active()) {
    // The wear covers exactly the seal: its box is the frame's outer edge.
    gfx::InkWear wear = measures_.wear;
    wear.sizeMm = measures_.sizeMm;
    wear.ellipse = false;
    wear_.emplace(wear);
  }
}

// One number makes a square: "20" gives 20 x 20, "50x30" gives 50 x 30. Signs, exponents and a
// trailing point such as "5." do not match the pattern.
std::optional<QSizeF> SquareSealLayout::ParseSize(QStringView text) {
  static const QRegularExpression kSize(
      QStringLiteral(R"(^\s*(\d+(?:\.\d+)?)\s*(?:[xX×]\s*(\d+(?:\.\d+)?))?\s*$)"));
  const QRegularExpressionMatch match = kSize.match(text.toString());
  if (!match.hasMatch()) return std::nullopt;
  const std::optional<double> width = ParseMm(match.captured(1));
  const std::optional<double> height = match.hasCaptured(2) ? ParseMm(match.captured(2)) : width;
  const auto inRange = [](std::optional<double> side) {
    return side && *side >= kSmallestSideMm && *side <= kLargestSideMm;
  };
  if (!inRange(width) || !inRange(height)) return std::nullopt;
  return QSizeF(*width, *height);
}

// Blank text selects the automatic thickness: a 50 x 30 seal gets 30 * 0.05 = 1.5 mm. A given
// thickness may reach a quarter of the shorter side, here 7.5 mm, which still leaves room inside
// for the text margin.
std::optional<double> SquareSealLayout::ParseFrame(QStringView text, const QSizeF& size) {
  const double shorter = std::min(size.width(), size.height());
  if (text.trimmed().isEmpty()) return shorter * kAutomaticFrame;
  const std::optional<double> thickness = ParseMm(text.trimmed().toString());
  if (!thickness || *thickness <= 0 || *thickness > shorter / 4) return std::nullopt;
  return thickness;
}

// Working in UCS-4 keeps a surrogate pair together as one character. Blanks, control codes and the
// ideographic space are dropped, so they take no cell.
QStringList SquareSealLayout::Characters(const QString& text) {
  QStringList characters;
  for (const uint code : text.toUcs4()) {
    const char32_t character = code;
    if (code > 0x20 && code != 0x3000) characters << QString::fromUcs4(&character, 1);
  }
  return characters;
}

// Divides the area inside frame and margin into equal cells and fits one character into each. Four
// characters at two per column on a 20 x 20 seal with a 1 mm frame: inset 1 + 0.6 = 1.6, area
// 16.8, gap 0.8, so each cell is (16.8 - 0.8) / 2 = 8 mm wide and high.
void SquareSealLayout::LayOutGlyphs() {
  const qsizetype count = measures_.characters.size();
  // Without characters rows and columns would be 0, and the cell sizes below divide by them.
  if (count == 0) return;
  const int perColumn = std::clamp(measures_.perColumn, 1, 6);
  // A text shorter than one column uses only as many rows as it has characters, so two characters
  // at four per column still fill the height. Five at two per column make three columns, the last
  // with an empty lower cell.
  const int rows = static_cast<int>(std::min<qsizetype>(perColumn, count));
  const int columns = static_cast<int>((count + perColumn - 1) / perColumn);

  const QSizeF size = measures_.sizeMm;
  const double shorter = std::min(size.width(), size.height());
  const double inset = measures_.frameMm + shorter * kTextMargin;
  const QRectF area = QRectF(QPointF(0, 0), size).adjusted(inset, inset, -inset, -inset);
  const double gap = shorter * kCellGap;
  const double cellWidth = (area.width() - (columns - 1) * gap) / columns;
  const double cellHeight = (area.height() - (rows - 1) * gap) / rows;

  QFont font(measures_.face);
  font.setPixelSize(kOutlineEm);
  font.setBold(measures_.bold);
  font.setKerning(false);
  font.setHintingPreference(QFont::PreferNoHinting);

  for (qsizetype k = 0; k < count; ++k) {
    const int column = static_cast<int>(k / perColumn);
    const int row = static_cast<int>(k % perColumn);
    // The first column of reading order stands at the right in the traditional order.
    const int place = measures_.rightToLeft ? columns - 1 - column : column;
    const QRectF cell(area.left() + place * (cellWidth + gap),
                      area.top() + row * (cellHeight + gap), cellWidth, cellHeight);
    const QPainterPath outline = GlyphOutline(font, measures_.characters[k]);
    // The em box fills the cell; the ink, which a face places anywhere in its em, is centred.
    QTransform placing;
    // QTransform applies the last call first: the ink's centre moves to the origin, is scaled,
    // then moves to the cell's centre. An 8 mm cell scales by 0.008, so ink 800 units wide becomes
    // 6.4 mm. Width and height scale separately, so characters stretch in cells that are not
    // square.
    placing.translate(cell.center().x(), cell.center().y());
    placing.scale(cellWidth / kOutlineEm, cellHeight / kOutlineEm);
    placing.translate(-outline.boundingRect().center().x(), -outline.boundingRect().center().y());
    glyphs_.push_back({measures_.characters[k], cell, placing.map(outline)});
    glyphs_.back().outline.setFillRule(Qt::WindingFill);
  }

  // The faces' ink differs from character to character: the whole text's ink is centred too.
  const QPointF shift = QRectF(QPointF(0, 0), size).center() - InkBox().center();
  // Only the outlines move; each glyph's cell keeps its place in the grid.
  for (Glyph& glyph : glyphs_)
    glyph.outline.translate(shift);
}

QRectF SquareSealLayout::InkBox() const {
  QRectF box;
  for (const Glyph& glyph : glyphs_)
    box = box.united(glyph.outline.boundingRect());
  return box;
}

QImage SquareSealLayout::Picture(int dpi, bool transparent) const {
  const QSizeF size = measures_.sizeMm;
  // Rounded to whole pixels, and at least one: 20 mm at 96 dpi is 75.59, so 76.
  const int width = std::max(1, static_cast<int>(std::lround(size.width() / kMmPerInch * dpi)));
  const int height = std::max(1, static_cast<int>(std::lround(size.height() / kMmPerInch * dpi)));
  QImage picture(width, height, transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  picture.fill(transparent ? Qt::transparent : Qt::white);
  const int dotsPerMetre = static_cast<int>(std::lround(dpi / 0.0254));
  picture.setDotsPerMeterX(dotsPerMetre);
  picture.setDotsPerMeterY(dotsPerMetre);

  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  // Whole pixels each way: the millimetres map onto exactly the picture.
  painter.scale(width / size.width(), height / size.height());
  painter.setPen(Qt::NoPen);
  painter.setBrush(gfx::ToQColor(measures_.color));
  painter.drawPath(frame_);
  for (const Glyph& glyph : glyphs_)
    painter.drawPath(glyph.outline);
  // The painter has to let go of the image before the wear changes its pixels.
  painter.end();
  if (wear_) wear_->ApplyTo(picture);
  return picture;
}

QByteArray SquareSealLayout::Svg() const {
  const QSizeF size = measures_.sizeMm;
  const QString colour = SvgColour(measures_.color);
  // The wear's mask embeds its picture by an xlink reference, which only a worn seal declares.
  const QString xlink =
      wear_ ? QStringLiteral(" xmlns:xlink=\"http://www.w3.org/1999/xlink\"") : QString();
  // The multi-argument arg() fills all places in one pass, so a percent sign in an inserted text
  // is not taken for a place marker. The viewBox is in millimetres, which lets the paths be
  // written unscaled.
  QString svg = QStringLiteral(
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<svg xmlns=\"http://www.w3.org/2000/svg\"%3 version=\"1.1\" width=\"%1mm\" "
                    "height=\"%2mm\" viewBox=\"0 0 %1 %2\">\n")
                    .arg(SvgNumber(size.width()), SvgNumber(size.height()), xlink);
  if (wear_) {
    // Masks take their luminance in sRGB here, so the picture's greys mean what they say.
    svg += QStringLiteral(R"(<defs><mask id="seal-wear" maskUnits="userSpaceOnUse" x="0" y="0" )"
                          R"(width="%1" height="%2" style="color-interpolation:sRGB">%3</mask>)"
                          "</defs>\n"
                          R"X(<g mask="url(#seal-wear)">)X"
                          "\n")
               .arg(SvgNumber(size.width()), SvgNumber(size.height()),
                    wear_->SvgMaskElements(size.width(), size.height()));
  }
  // The fill rule must match the one set on frame_, or the inside of the ring would be filled.
  svg += QStringLiteral("<path fill=\"%1\" fill-rule=\"evenodd\" d=\"%2\"/>\n")
             .arg(colour, SvgPathData(frame_));
  for (const Glyph& glyph : glyphs_) {
    svg += QStringLiteral("<path fill=\"%1\" fill-rule=\"nonzero\" d=\"%2\"/>\n")
               .arg(colour, SvgPathData(glyph.outline));
  }
  // Closes the masked group opened above under the same condition.
  if (wear_) svg += QStringLiteral("</g>\n");
  svg += QStringLiteral("</svg>\n");
  return svg.toUtf8();
}

QByteArray SquareSealLayout::PdfContent() const {
  QByteArray content = "q\n" + gfx::pdf::FillColor(measures_.color);
  content += gfx::pdf::FillPath(frame_);
  for (const Glyph& glyph : glyphs_)
    content += gfx::pdf::FillPath(glyph.outline);
  content += "Q\n";
  // The outer q and Q confine the mask to the seal. The name must be the one PdfSoftMasks returns,
  // so a document using this content needs those masks too.
  if (wear_) content = "q\n/" + kWearMaskName + " gs\n" + content + "Q\n";
  return content;
}

std::vector<gfx::PdfSoftMask> SquareSealLayout::PdfSoftMasks() const {
  if (!wear_) return {};
  const QSizeF size = measures_.sizeMm;
  return {{kWearMaskName, wear_->PdfMaskContent(size.width(), size.height()),
           QRectF(QPointF(0, 0), size)}};
}

}  // namespace sealmaker::seal
