// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/pattern_picture.h"

#include <QPainter>
#include <QSvgRenderer>

namespace sealmaker::gfx {

QImage PatternVectorPicture(const PatternVector& vector, int width, int height) {
  if (width <= 0 || height <= 0) return {};
  const PatternVector::Layers layers = vector.Place(QRectF(0, 0, width, height));
  if (layers.drawing.isEmpty()) return {};
  // The drawing layer paints the white parts white: over white they vanish under the key, as
  // the mask would leave them out.
  const QString document =
      QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" version="1.1" )"
                     R"(width="%1" height="%2" viewBox="0 0 %1 %2">%3</svg>)")
          .arg(width)
          .arg(height)
          .arg(layers.drawing);
  QSvgRenderer renderer(document.toUtf8());
  QImage picture(width, height, QImage::Format_RGB32);
  if (picture.isNull() || !renderer.isValid()) return {};
  picture.fill(Qt::white);
  QPainter painter(&picture);
  renderer.render(&painter, QRectF(0, 0, width, height));
  return picture;
}

}  // namespace sealmaker::gfx
