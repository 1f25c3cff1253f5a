// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/svg_pdf_operators.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPathStroker>
#include <QSvgRenderer>
#include <cmath>

#include "gfx/pdf_operators.h"

namespace sealmaker::gfx {
namespace {

// A paint engine that turns what QPainter draws into PDF operators instead of pixels.
class OperatorEngine final : public QPaintEngine {
 public:
  // `placement` maps the device's pixels to the drawing's coordinates.
  explicit OperatorEngine(const QTransform& placement)
      : QPaintEngine(QPaintEngine::AllFeatures), placement_(placement) {}

  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  // Nothing is stored here because Paint reads the transform, pen and brush from the current state
  // at each call.
  void updateState(const QPaintEngineState&) override {}
  Type type() const override { return QPaintEngine::User; }
  // Pattern drawings hold no pictures.
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}

  void drawPath(const QPainterPath& path) override { Paint(path, true); }
  // A polyline stays open and is only stroked. The other modes are closed, so that the stroke
  // joins at the first point, and may be filled.
  void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points, points + count)));
    const bool closed = mode != PolylineMode;
    if (closed) path.closeSubpath();
    path.setFillRule(mode == OddEvenMode ? Qt::OddEvenFill : Qt::WindingFill);
    Paint(path, closed);
  }

  const QByteArray& Operators() const { return operators_; }

 private:
  // The painter's transform applies first and the placement second: with an area starting at x
  // 100, device pixel 3 ends at 103. The fill is written before the stroke, so the stroke lies on
  // top.
  void Paint(const QPainterPath& path, bool fillable) {
    const QTransform transform = state->transform() * placement_;
    const QBrush brush = state->brush();
    if (fillable && brush.style() != Qt::NoBrush) {
      operators_ += pdf::FillColor(brush.color()) + pdf::FillPath(transform.map(path));
    }
    const QPen pen = state->pen();
    if (pen.style() == Qt::NoPen) return;
    // A cosmetic pen keeps its width on the device, so its outline is made after the mapping.
    QPainterPathStroker stroker(pen);
    QPainterPath outline;
    if (pen.isCosmetic()) {
      stroker.setWidth(std::max(pen.widthF(), 1.0));
      outline = stroker.createStroke(transform.map(path));
    } else {
      // Here the outline is made before the mapping, so the pen scales with the shape: width 2
      // under a scale of 3 comes out 6 wide.
      outline = transform.map(stroker.createStroke(path));
    }
    // A stroke's outline can overlap itself; with the odd-even rule those overlaps would become
    // holes.
    outline.setFillRule(Qt::WindingFill);
    operators_ += pdf::FillColor(pen.color()) + pdf::FillPath(outline);
  }

  QTransform placement_;
  QByteArray operators_;
};

// A paint device of a given size whose painting is recorded by an OperatorEngine.
class OperatorDevice final : public QPaintDevice {
 public:
  OperatorDevice(int width, int height, const QTransform& placement)
      : width_(width), height_(height), engine_(placement) {}
  QPaintEngine* paintEngine() const override { return &engine_; }
  const QByteArray& Operators() const { return engine_.Operators(); }

 protected:
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth:
        return width_;
      case PdmHeight:
        return height_;
      case PdmWidthMM:
        // At 72 dots per inch a width of 144 is 50.8 mm, reported as 51.
        return qRound(width_ * 25.4 / kDotsPerInch);
      case PdmHeightMM:
        return qRound(height_ * 25.4 / kDotsPerInch);
      case PdmNumColors:
        return 0x7FFFFFFF;
      case PdmDepth:
        return 32;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY:
        return kDotsPerInch;
      case PdmDevicePixelRatio:
        return 1;
      case PdmDevicePixelRatioScaled:
        return static_cast<int>(devicePixelRatioFScale());
    }
    return 0;
  }

 private:
  static constexpr int kDotsPerInch = 72;
  int width_;
  int height_;
  // Mutable because paintEngine() is const but has to hand out an engine that painting changes.
  mutable OperatorEngine engine_;
};

QString Number(double value) {
  return QString::number(value, 'g', 10);
}

}  // namespace

QByteArray SvgElementsAsPdf(const QString& elements, const QRectF& area) {
  if (elements.isEmpty() || area.width() <= 0 || area.height() <= 0) return {};
  // Size and viewBox have the same width and height, so one unit is one device pixel. For an area
  // at 10, 20 the viewBox moves that corner to the device's origin, and the placement below moves
  // it back.
  const QString document =
      QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" version="1.1" )"
                     R"(width="%1" height="%2" viewBox="%3 %4 %1 %2" preserveAspectRatio="none">)"
                     "%5</svg>")
          .arg(Number(area.width()), Number(area.height()), Number(area.x()), Number(area.y()),
               elements);
  QSvgRenderer renderer(document.toUtf8());
  // Elements that do not parse give the same empty result as no elements, so a caller cannot tell
  // the two apart.
  if (!renderer.isValid()) return {};
  // The device's pixels are the area's units, moved back to where the area lies.
  const QTransform placement = QTransform::fromTranslate(area.x(), area.y());
  // Device sizes are whole numbers, so a width of 30.2 becomes 31 and keeps its last fraction; the
  // rendering below still uses the exact size, and nothing is stretched.
  OperatorDevice device(static_cast<int>(std::ceil(area.width())),
                        static_cast<int>(std::ceil(area.height())), placement);
  {
    // The inner scope ends the painter before the operators are read and before the device it
    // paints on goes away.
    QPainter painter(&device);
    renderer.render(&painter, QRectF(0.0, 0.0, area.width(), area.height()));
  }
  return device.Operators();
}

}  // namespace sealmaker::gfx
