// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/page_frame.h"

namespace sealmaker::document {
namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;

int NormalRotation(int rotate) {
  if (rotate % 90 != 0) return 0;
  return ((rotate % 360) + 360) % 360;
}

}  // namespace

PageFrame::PageFrame(const QRectF& box, int rotate, double userUnit)
    : box_(box.normalized()),
      rotation_(NormalRotation(rotate)),
      pointsPerUnit_(userUnit > 0 ? userUnit : 1.0) {}

QSizeF PageFrame::SizeMm() const {
  const QSizeF size = box_.size() * pointsPerUnit_ / kPointsPerMm;
  return rotation_ % 180 == 0 ? size : size.transposed();
}

bool PageFrame::Contains(const QPointF& pointMm) const {
  // The edges themselves count, though the size in millimetres is rounded in its last bits.
  constexpr double kEdgeMm = 1e-6;
  const QSizeF size = SizeMm();
  return pointMm.x() >= -kEdgeMm && pointMm.y() >= -kEdgeMm &&
         pointMm.x() <= size.width() + kEdgeMm && pointMm.y() <= size.height() + kEdgeMm;
}

QTransform PageFrame::ShownMmToUser() const {
  // Where the shown top-left corner lies in user space, and the user-space directions of the
  // shown page's right and down. A clockwise turn of 90 degrees brings the bottom-left corner to
  // the top left, the page's up to the right and its right to the bottom.
  QPointF origin;
  QPointF right;
  QPointF down;
  switch (rotation_) {
    case 90:
      origin = box_.topLeft();  // QRectF's top is the smaller y: the page's bottom edge
      right = {0, 1};
      down = {1, 0};
      break;
    case 180:
      origin = box_.topRight();
      right = {-1, 0};
      down = {0, 1};
      break;
    case 270:
      origin = box_.bottomRight();
      right = {0, -1};
      down = {-1, 0};
      break;
    default:
      origin = box_.bottomLeft();
      right = {1, 0};
      down = {0, -1};
      break;
  }
  const double scale = kPointsPerMm / pointsPerUnit_;
  return QTransform(right.x() * scale, right.y() * scale, down.x() * scale, down.y() * scale,
                    origin.x(), origin.y());
}

QTransform SealPlacement(const PageFrame& page, const QRectF& view, const QSizeF& sizeMm,
                         const QPointF& centreMm) {
  const QPointF centre = view.center();
  return QTransform::fromTranslate(-centre.x(), -centre.y()) *
         QTransform::fromScale(sizeMm.width() / view.width(), sizeMm.height() / view.height()) *
         QTransform::fromTranslate(centreMm.x(), centreMm.y()) * page.ShownMmToUser();
}

}  // namespace sealmaker::document
