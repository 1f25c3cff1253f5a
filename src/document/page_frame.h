// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

namespace sealmaker::document {

// A page as a reader shows it: the visible box (the crop box within the media box) in the page's
// default user space, turned clockwise by the page's /Rotate. Positions the user gives are in
// millimetres from the top-left corner of the page as shown, x to the right and y downward.
class PageFrame {
 public:
  // `box` in user-space units, `rotate` in degrees (any multiple of 90, negative too; others
  // count as 0 as readers take them), `userUnit` the length of a user-space unit in 1/72 inch.
  PageFrame(const QRectF& box, int rotate, double userUnit = 1.0);

  // The page's size as shown, in millimetres.
  QSizeF SizeMm() const;
  // Whether the point lies on the page as shown (its edges included).
  bool Contains(const QPointF& pointMm) const;
  // Maps millimetres on the page as shown to default user space.
  QTransform ShownMmToUser() const;
  int Rotation() const { return rotation_; }  // 0, 90, 180 or 270

 private:
  QRectF box_;
  int rotation_;
  double pointsPerUnit_;
};

// Maps the working pixels of a seal drawing whose `view` measures `sizeMm` onto the page as shown,
// the view's centre at `centreMm`, upright on the page as shown.
QTransform SealPlacement(const PageFrame& page, const QRectF& view, const QSizeF& sizeMm,
                         const QPointF& centreMm);

}  // namespace sealmaker::document
