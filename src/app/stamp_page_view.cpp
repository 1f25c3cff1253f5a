// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/stamp_page_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <utility>

namespace sealmaker::app {

StampPageView::StampPageView(MoveHandler onMove, QWidget* parent)
    : QWidget(parent), onMove_(std::move(onMove)) {
  setObjectName(QStringLiteral("PageView"));
  setMinimumSize(kMinimumSize);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  // A click on the page gives it the keys, for the arrows that move the seal.
  setFocusPolicy(Qt::StrongFocus);
}

void StampPageView::SetPage(const QSizeF& sizeMm, const QString& message) {
  pageMm_ = sizeMm;
  picture_ = QImage();
  message_ = message;
  update();
}

void StampPageView::SetPicture(const QImage& picture) {
  picture_ = picture;
  message_.clear();
  update();
}

void StampPageView::SetMessage(const QString& message) {
  picture_ = QImage();
  message_ = message;
  update();
}

void StampPageView::SetSeal(const QImage& picture, const QSizeF& sizeMm,
                            std::optional<QPointF> centreMm, std::optional<CrossStrip> strip,
                            double crossYMm) {
  seal_ = picture;
  sealMm_ = sizeMm;
  centreMm_ = centreMm;
  strip_ = strip;
  crossYMm_ = crossYMm;
  update();
}

double StampPageView::PixelsPerMm() const {
  if (pageMm_.isEmpty()) return 0;
  const QSizeF room = QSizeF(size()) - QSizeF(2 * kMargin, 2 * kMargin);
  // The smaller ratio lets both sides fit. A 700 x 600 view leaves 692 x 592; for a page of 210 x
  // 297 mm the ratios are 3.30 and 1.99, so 1.99 is used and the height is filled.
  return std::min(room.width() / pageMm_.width(), room.height() / pageMm_.height());
}

QRectF StampPageView::PageRect() const {
  const QSizeF shown = pageMm_ * PixelsPerMm();
  return {QPointF(width() - shown.width(), height() - shown.height()) / 2, shown};
}

QSize StampPageView::PictureSize() const {
  // At least a pixel each way: a page a thousand times taller than wide still gets a picture.
  const QSizeF shown = PageRect().size();
  return {std::max(1, qRound(shown.width())), std::max(1, qRound(shown.height()))};
}

void StampPageView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  emit Resized();
}

void StampPageView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(128, 128, 128));
  if (pageMm_.isEmpty()) return;
  const QRectF page = PageRect();
  if (!picture_.isNull()) {
    painter.drawImage(page, picture_);
  } else {
    painter.fillRect(page, Qt::white);
    // The message may be wider than a narrow page: it is centred on the page, over the grey.
    const QRectF textBox(QPointF(0, page.top()), QSizeF(width(), page.height()));
    painter.setPen(QColor(96, 96, 96));
    painter.drawText(textBox.adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, message_);
  }
  PaintSeal(painter);
}

QRectF StampPageView::SealRect() const {
  if (!centreMm_ || seal_.isNull() || sealMm_.isEmpty()) return {};
  const QSizeF sealSize = sealMm_ * PixelsPerMm();
  return {ViewPoint(*centreMm_) - QPointF(sealSize.width() / 2, sealSize.height() / 2), sealSize};
}

void StampPageView::PaintSeal(QPainter& painter) const {
  if (seal_.isNull() || sealMm_.isEmpty()) return;
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const QSizeF sealSize = sealMm_ * PixelsPerMm();
  const QPointF half(sealSize.width() / 2, sealSize.height() / 2);
  if (const QRectF sealRect = SealRect(); !sealRect.isEmpty()) {
    painter.drawImage(sealRect, seal_);
    // The seal the arrow keys move is framed while they do.
    if (hasFocus()) {
      painter.setPen(QPen(QColor(0, 90, 200), 1, Qt::DashLine));
      painter.drawRect(sealRect);
    }
  }
  if (strip_) {
    // Strip i's right edge on the page's right edge, as the document gets it.
    const double stripMm = sealMm_.width() / strip_->count;
    const QPointF centre = ViewPoint(
        QPointF(pageMm_.width() - (strip_->index + 1) * stripMm + sealMm_.width() / 2, crossYMm_));
    painter.setClipRect(QRectF(ViewPoint(QPointF(pageMm_.width() - stripMm, 0)),
                               QSizeF(stripMm * PixelsPerMm(), PageRect().height())));
    painter.drawImage(QRectF(centre - half, sealSize), seal_);
  }
}

QPointF StampPageView::PageMm(const QPointF& at) const {
  return (at - PageRect().topLeft()) / PixelsPerMm();
}

QPointF StampPageView::OnPage(const QPointF& mm) const {
  return {std::clamp(mm.x(), 0.0, pageMm_.width()), std::clamp(mm.y(), 0.0, pageMm_.height())};
}

void StampPageView::mousePressEvent(QMouseEvent* event) {
  if (pageMm_.isEmpty() || event->button() != Qt::LeftButton) return;
  // The grey around the page is no place for the seal.
  if (!PageRect().contains(event->position())) return;
  const QPointF pointer = PageMm(event->position());
  if (SealRect().contains(event->position())) {
    grab_ = *centreMm_ - pointer;
    return;
  }
  grab_ = QPointF();
  onMove_(OnPage(pointer));
}

void StampPageView::mouseMoveEvent(QMouseEvent* event) {
  if (!grab_ || !(event->buttons() & Qt::LeftButton)) return;
  onMove_(OnPage(PageMm(event->position()) + *grab_));
}

void StampPageView::mouseReleaseEvent(QMouseEvent* event) {
  if (!grab_ || event->button() != Qt::LeftButton) return;
  grab_.reset();
  emit Placed();
}

void StampPageView::keyPressEvent(QKeyEvent* event) {
  const double step = event->modifiers() & Qt::ShiftModifier ? kLargeNudgeMm : kNudgeMm;
  QPointF by;
  switch (event->key()) {
    case Qt::Key_Left:
      by = {-step, 0};
      break;
    case Qt::Key_Right:
      by = {step, 0};
      break;
    case Qt::Key_Up:
      by = {0, -step};
      break;
    case Qt::Key_Down:
      by = {0, step};
      break;
    default:
      QWidget::keyPressEvent(event);
      return;
  }
  // Only the seal shown can be moved by the keys: one on another page stays where it is.
  if (!centreMm_ || pageMm_.isEmpty()) return;
  nudging_ = true;
  onMove_(OnPage(*centreMm_ + by));
}

void StampPageView::keyReleaseEvent(QKeyEvent* event) {
  // A key held down repeats its press and release: the step ends when it is let go.
  if (!nudging_ || event->isAutoRepeat()) {
    QWidget::keyReleaseEvent(event);
    return;
  }
  nudging_ = false;
  emit Placed();
}

}  // namespace sealmaker::app
