/*
 * Paints a star on white anew at each call for index 0; any other index returns false and leaves
 * the caller's image untouched.
 */
#include "seal/round/temporary_star_patterns.h"

#include <QPainter>
#include <QPolygonF>
#include <cmath>
#include <numbers>

namespace sealmaker::seal {

bool TemporaryStarPatterns::GetBitmap(PatternColor color, int index, QImage& picture) const {
  if (index != 0) return false;
  // Indexed by the numeric value of color, so the order must match the enum's.
  static const QColor kPure[] = {QColor(255, 0, 0), QColor(0, 0, 255), QColor(69, 123, 69),
                                 QColor(147, 45, 147)};
  picture = QImage(kPatternSide, kPatternSide, QImage::Format_RGB32);
  picture.fill(Qt::white);
  QPolygonF star;
  const double centre = kPatternSide / 2.0;
  for (int k = 0; k < 10; ++k) {
    // Even k gives tips, odd k notches; 17.2 is about 0.382 * 45, which keeps the edges between
    // tips straight.
    const double radius = (k % 2 == 0) ? 45.0 : 17.2;
    const double angle = -std::numbers::pi / 2 + k * std::numbers::pi / 5;
    star << QPointF(centre + radius * std::cos(angle), centre + 1.5 + radius * std::sin(angle));
  }
  QPainter painter(&picture);
  painter.setPen(Qt::NoPen);
  painter.setBrush(kPure[static_cast<int>(color)]);
  painter.drawPolygon(star);
  return true;
}

}  // namespace sealmaker::seal
