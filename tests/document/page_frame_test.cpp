// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/page_frame.h"

#include <gtest/gtest.h>

namespace sealmaker::document {
namespace {

constexpr double kPointsPerMm = 72 / 25.4;

// Where the corners of the page as shown lie in user space, for each turn of a crop box that
// does not start at the origin.
TEST(PageFrame, ShownCornersMapToTheBoxCornersTheTurnBringsThere) {
  const QRectF box(100, 200, 300, 400);  // x 100..400, y 200..600 in points
  struct Case {
    int rotate;
    QPointF shownTopLeft;  // user space
    QPointF shownTopRight;
    QPointF shownBottomLeft;
  };
  const Case cases[] = {
      {0, {100, 600}, {400, 600}, {100, 200}},   {90, {100, 200}, {100, 600}, {400, 200}},
      {180, {400, 200}, {100, 200}, {400, 600}}, {270, {400, 600}, {400, 200}, {100, 600}},
      {-90, {400, 600}, {400, 200}, {100, 600}}, {450, {100, 200}, {100, 600}, {400, 200}},
      {45, {100, 600}, {400, 600}, {100, 200}},  // not a quarter turn: readers ignore it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rotate);
    const PageFrame frame(box, c.rotate);
    const QSizeF size = frame.SizeMm();
    const QTransform toUser = frame.ShownMmToUser();
    const auto near = [](const QPointF& a, const QPointF& b) {
      EXPECT_NEAR(a.x(), b.x(), 1e-6);
      EXPECT_NEAR(a.y(), b.y(), 1e-6);
    };
    near(toUser.map(QPointF(0, 0)), c.shownTopLeft);
    near(toUser.map(QPointF(size.width(), 0)), c.shownTopRight);
    near(toUser.map(QPointF(0, size.height())), c.shownBottomLeft);
  }
}

TEST(PageFrame, SizeAndContainmentAsShown) {
  const PageFrame turned(QRectF(0, 0, 200 * kPointsPerMm, 100 * kPointsPerMm), 90);
  EXPECT_NEAR(turned.SizeMm().width(), 100, 1e-9);
  EXPECT_NEAR(turned.SizeMm().height(), 200, 1e-9);
  EXPECT_TRUE(turned.Contains({0, 0}));
  EXPECT_TRUE(turned.Contains({100, 200}));
  EXPECT_FALSE(turned.Contains({100.01, 10}));
  EXPECT_FALSE(turned.Contains({10, -0.01}));
  // A user unit of 2/72 inch doubles the page.
  const PageFrame large(QRectF(0, 0, 100 * kPointsPerMm, 50 * kPointsPerMm), 0, 2.0);
  EXPECT_NEAR(large.SizeMm().width(), 200, 1e-9);
}

TEST(PageFrame, SealPlacementCentresTheViewUpright) {
  const PageFrame page(QRectF(0, 0, 210 * kPointsPerMm, 297 * kPointsPerMm), 90);
  const QRectF view(0, 0, 400, 200);  // working pixels of a 40 x 20 mm seal
  const QTransform placement = SealPlacement(page, view, QSizeF(40, 20), QPointF(50, 60));
  const QTransform toShown = page.ShownMmToUser().inverted();
  const QPointF centre = toShown.map(placement.map(view.center()));
  EXPECT_NEAR(centre.x(), 50, 1e-6);
  EXPECT_NEAR(centre.y(), 60, 1e-6);
  // The view's right edge lies 20 mm right of the centre on the page as shown.
  const QPointF right = toShown.map(placement.map(QPointF(400, 100)));
  EXPECT_NEAR(right.x(), 70, 1e-6);
  EXPECT_NEAR(right.y(), 60, 1e-6);
}

}  // namespace
}  // namespace sealmaker::document
