// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

namespace sealmaker::app {

// Where the cross-page seal's strip of the page shown lies: strip `index` of `count`.
struct CrossStrip {
  int index = 0;
  int count = 1;
};

// The page shown, the seal over it at its size against the page, and the cross-page seal's strip
// at the page's right edge. Pressing on the page away from the seal puts the seal's centre there;
// pressing on the seal takes hold of it where it was pressed, so that a drag keeps that point
// under the pointer. A press beside the page (on the grey) moves nothing, nor does the drag that
// follows it: the seal is never put on the page's edge by a stray click. With the view focused,
// the arrow keys move the seal by kNudgeMm, with Shift by kLargeNudgeMm. The page's place in the
// view follows from its size alone, so the seal can be placed while the page's picture is still
// being drawn, or when it cannot be drawn at all; a message stands in for the picture until then.
class StampPageView final : public QWidget {
  Q_OBJECT

 public:
  using MoveHandler = std::function<void(const QPointF& centreMm)>;

  StampPageView(MoveHandler onMove, QWidget* parent);

  // The size it asks for, and the least it takes when the window is small.
  static constexpr QSize kSize{700, 600};
  static constexpr QSize kMinimumSize{200, 260};

  QSize sizeHint() const override { return kSize; }

 signals:
  // The view changed size: the page's picture should be drawn again at the new size.
  void Resized();
  // A placement by the user is complete: a press or drag released, or an arrow key let go. What
  // the moves before it did is one step to take back.
  void Placed();

 public:
  // The room around the page, in pixels on each side.
  static constexpr int kMargin = 4;
  // How far an arrow key moves the seal, and with Shift, in millimetres.
  static constexpr double kNudgeMm = 0.5;
  static constexpr double kLargeNudgeMm = 5;

  // A page of `sizeMm` as shown, its picture not drawn yet: `message` stands in for it.
  void SetPage(const QSizeF& sizeMm, const QString& message);
  // The page's picture, stretched over the page's place if it is not that size.
  void SetPicture(const QImage& picture);
  // A message in place of the page's picture.
  void SetMessage(const QString& message);
  void SetSeal(const QImage& picture, const QSizeF& sizeMm, std::optional<QPointF> centreMm,
               std::optional<CrossStrip> strip, double crossYMm);

  // The page's place in the view, and its size in whole pixels for its picture.
  QRectF PageRect() const;
  QSize PictureSize() const;
  double PixelsPerMm() const;
  QPointF ViewPoint(const QPointF& mm) const { return PageRect().topLeft() + mm * PixelsPerMm(); }
  const QImage& Picture() const { return picture_; }
  const QString& Message() const { return message_; }
  // Where the page seal is drawn on the page shown; nothing when it is not on this page.
  std::optional<QPointF> SealCentre() const { return centreMm_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The point `at` of the view in millimetres on the page, whether on the page or not.
  QPointF PageMm(const QPointF& at) const;
  // `mm` brought onto the page: a seal's centre is always on it.
  QPointF OnPage(const QPointF& mm) const;
  // The page seal's rectangle in the view; empty when it is not on this page.
  QRectF SealRect() const;
  void PaintSeal(QPainter& painter) const;

  MoveHandler onMove_;
  // While a press that began on the page is held: the seal's centre less the pointer's, in
  // millimetres (nothing when the press was on the page away from the seal).
  std::optional<QPointF> grab_;
  // An arrow key moved the seal and is not yet let go.
  bool nudging_ = false;

  QSizeF pageMm_;
  QImage picture_;
  QString message_;
  QImage seal_;
  QSizeF sealMm_;
  std::optional<QPointF> centreMm_;
  std::optional<CrossStrip> strip_;
  double crossYMm_ = 0;
};

}  // namespace sealmaker::app
