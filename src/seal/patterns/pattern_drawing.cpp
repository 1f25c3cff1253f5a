// SPDX-License-Identifier: GPL-3.0-or-later
#include "seal/patterns/pattern_drawing.h"

#include <QColor>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <functional>
#include <stdexcept>

#include "seal/patterns/pattern_catalogue.h"
#include "seal/patterns/pattern_palette.h"
#include "seal/patterns/pattern_shape.h"

namespace sealmaker::seal {
namespace {

// What one paint of the drawing becomes: a colour, or for the mask white (shown) or black (left
// out).
using PaintMapping = std::function<QString(int tone)>;

// Paints are recognised only as attributes of their own. A colour written inside a style attribute
// is copied unmapped, so the drawings have to use fill and stroke.
bool IsPaintAttribute(QStringView name) {
  return name == u"fill" || name == u"stroke";
}

// The paint `value` of a fill or stroke mapped through `mapping`; "none" stays.
QString MapPaint(const QString& value, const PatternEntry& entry, const PaintMapping& mapping) {
  // This has to come before the colour is parsed: "none" is no colour name and would end in the
  // exception below.
  if (value == u"none") return value;
  const QColor colour = QColor::fromString(value);
  if (!colour.isValid()) {
    throw std::runtime_error("the drawing " + std::string(entry.drawing) + " has the paint \"" +
                             value.toStdString() + "\", which is not a colour");
  }
  // The drawing's grey is read as if it covered the whole pixel, so a paint gets the tone its
  // filled pixels get in the bitmaps.
  return mapping(ToneFromCoverage(255, qGray(colour.rgb()), entry.edges));
}

// The drawing's elements, without its title, with every paint mapped.
QString MappedElements(const PatternEntry& entry, const QByteArray& svg,
                       const PaintMapping& mapping) {
  // The result is a fragment, not a document: elements and their attributes are copied, while text
  // and comments are not.
  QString elements;
  QXmlStreamWriter writer(&elements);
  QXmlStreamReader reader(svg);
  // The number of elements now open, the root included; it tells the root's tags from those of its
  // children.
  int depth = 0;
  while (!reader.atEnd()) {
    reader.readNext();
    if (reader.isStartElement()) {
      ++depth;
      // The root's attributes are dropped with its tag, so a paint set on the root does not reach
      // the elements.
      if (depth == 1) continue;  // the drawing's own <svg>
      if (reader.name() == u"title" || reader.name() == u"desc") {
        // Skipping also consumes the closing tag, so the loop never sees it and the depth is taken
        // back here. Otherwise a title would leave it one too high, and the root's end would close
        // an element that was never opened.
        reader.skipCurrentElement();
        --depth;
        continue;
      }
      writer.writeStartElement(reader.name().toString());
      for (const QXmlStreamAttribute& attribute : reader.attributes()) {
        const QString value = IsPaintAttribute(attribute.name())
                                  ? MapPaint(attribute.value().toString(), entry, mapping)
                                  : attribute.value().toString();
        writer.writeAttribute(attribute.qualifiedName().toString(), value);
      }
    } else if (reader.isEndElement()) {
      // The depth is compared before it is lowered: a child closing at depth 2 is written, the
      // root closing at depth 1 is not.
      if (depth-- > 1) writer.writeEndElement();
    }
  }
  // A parse error also ends the loop, so it is checked here, before a half-copied drawing can be
  // returned.
  if (reader.hasError()) {
    throw std::runtime_error("the drawing " + std::string(entry.drawing) +
                             " is not readable: " + reader.errorString().toStdString());
  }
  return elements;
}

// The four numbers may be parted by spaces, commas or both: "0 0 92,88" gives a box of 92 by 88. A
// width or height that is not a number reads as 0 and is refused.
QRectF ViewBox(const PatternEntry& entry, const QByteArray& svg) {
  QXmlStreamReader reader(svg);
  if (reader.readNextStartElement() && reader.name() == u"svg") {
    const QStringList numbers =
        reader.attributes()
            .value(QStringLiteral("viewBox"))
            .toString()
            .split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts);
    if (numbers.size() == 4) {
      const QRectF box(numbers[0].toDouble(), numbers[1].toDouble(), numbers[2].toDouble(),
                       numbers[3].toDouble());
      if (box.width() > 0 && box.height() > 0) return box;
    }
  }
  throw std::runtime_error("the drawing " + std::string(entry.drawing) + " has no view box");
}

}  // namespace

std::optional<gfx::PatternVector> PatternVectorOf(PatternColor color, int index) {
  // An index outside 0..24 gives no value, whereas the blank picture, 24, gives a vector with only
  // its cell side set. Callers can tell the two apart.
  if (index < 0 || index >= kPatternCount) return std::nullopt;
  const PatternEntry& entry = PatternCatalogue()[static_cast<std::size_t>(index)];
  gfx::PatternVector vector;
  vector.cellSide = kPatternSide;
  if (entry.drawing == nullptr) return vector;  // the blank picture draws nothing
  const QByteArray svg = DrawingSource(entry);
  vector.viewBox = ViewBox(entry, svg);
  vector.drawnArea = DrawnArea(entry);
  vector.ink = QColor(PurePatternColor(color)).name();
  // Tones up to kLightestTint take their tint of the seal colour; lighter ones become solid white,
  // which covers what lies beneath.
  vector.elements = MappedElements(entry, svg, [color](int tone) {
    return tone <= PatternShape::kLightestTint ? QColor(PatternTint(color, tone)).name()
                                               : QStringLiteral("#ffffff");
  });
  // Set by the mapping while the second walk runs, so it may be read only after MappedElements has
  // returned.
  bool hasWhite = false;
  const QString mask = MappedElements(entry, svg, [&hasWhite](int tone) {
    const bool shown = tone <= PatternShape::kLightestTint;
    hasWhite = hasWhite || !shown;
    return shown ? QStringLiteral("#ffffff") : QStringLiteral("#000000");
  });
  // With no white paint the mask would hide nothing, so maskElements is left unset.
  if (hasWhite) vector.maskElements = mask;
  return vector;
}

// An index out of range gives empty layers instead of an error.
PatternDrawingLayers PatternLayers(PatternColor color, int index, const QRectF& destination) {
  const std::optional<gfx::PatternVector> vector = PatternVectorOf(color, index);
  return vector ? vector->Place(destination) : PatternDrawingLayers{};
}

QString PatternDrawingElements(PatternColor color, int index, const QRectF& destination,
                               const QString& maskId) {
  const std::optional<gfx::PatternVector> vector = PatternVectorOf(color, index);
  return vector ? vector->SvgElements(destination, maskId) : QString();
}

}  // namespace sealmaker::seal
