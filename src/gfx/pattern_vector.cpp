// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/pattern_vector.h"

namespace sealmaker::gfx {
namespace {

QString Number(double value) {
  return QString::number(value, 'g', 10);
}

}  // namespace

PatternVector::Layers PatternVector::Place(const QRectF& destination) const {
  if (elements.isEmpty()) return {};
  // The view box stretched to the drawn area, the cell stretched to `destination`: the matrix
  // the pictures are drawn and blitted with.
  const double cellScaleX = destination.width() / cellSide;
  const double cellScaleY = destination.height() / cellSide;
  const double scaleX = drawnArea.width() * cellScaleX / viewBox.width();
  const double scaleY = drawnArea.height() * cellScaleY / viewBox.height();
  const double left = destination.x() + drawnArea.x() * cellScaleX - viewBox.x() * scaleX;
  const double top = destination.y() + drawnArea.y() * cellScaleY - viewBox.y() * scaleY;
  const QString transform = QStringLiteral("matrix(%1 0 0 %2 %3 %4)")
                                .arg(Number(scaleX), Number(scaleY), Number(left), Number(top));

  // Paint without a fill of its own is black in the drawing, so the groups start from ink.
  Layers layers;
  layers.drawing =
      QStringLiteral(R"(<g transform="%1" fill="%2">%3</g>)").arg(transform, ink, elements);
  if (!maskElements.isEmpty()) {
    layers.mask =
        QStringLiteral(R"(<g transform="%1" fill="#ffffff">%2</g>)").arg(transform, maskElements);
  }
  return layers;
}

QString PatternVector::SvgElements(const QRectF& destination, const QString& maskId) const {
  const Layers layers = Place(destination);
  if (layers.drawing.isEmpty()) return {};
  if (layers.mask.isEmpty()) return layers.drawing + u'\n';
  return QStringLiteral(R"(<defs><mask id="%1" maskUnits="userSpaceOnUse" )"
                        R"(x="%2" y="%3" width="%4" height="%5">)"
                        R"(%6</mask></defs>)"
                        "\n"
                        R"X(<g mask="url(#%1)">%7</g>)X"
                        "\n")
      .arg(maskId, Number(destination.x()), Number(destination.y()), Number(destination.width()),
           Number(destination.height()), layers.mask, layers.drawing);
}

}  // namespace sealmaker::gfx
