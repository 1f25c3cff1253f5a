// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/draggable_ruler.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace sealmaker::app {

// Drags a labelled strip about inside its parent: a press records the grip point, and moves with
// the left button held place the strip so that this point stays under the pointer, as far as the
// parent's edges allow.
DraggableRuler::DraggableRuler(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setAutoFillBackground(true);
  QPalette silver = palette();
  silver.setColor(QPalette::Window, QColor(192, 192, 192));
  setPalette(silver);
  setCursor(Qt::SizeAllCursor);
}

void DraggableRuler::mousePressEvent(QMouseEvent* event) {
  grabOffset_ = event->position().toPoint();
}

void DraggableRuler::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton) || parentWidget() == nullptr) return;
  // The ruler follows the mouse but stays inside its tab.
  QPoint target = mapToParent(event->position().toPoint()) - grabOffset_;
  const QRect area = parentWidget()->rect();
  // The inner max keeps the upper bound from falling below 0, which std::clamp requires: a
  // 400-wide ruler in a 500-wide parent gets x from 0 to 100, in a 300-wide one only 0.
  target.setX(std::clamp(target.x(), 0, std::max(0, area.width() - width())));
  target.setY(std::clamp(target.y(), 0, std::max(0, area.height() - height())));
  move(target);
}

void DraggableRuler::paintEvent(QPaintEvent* event) {
  // The base class draws the sunken frame first; the caption then goes inside it, within
  // contentsRect.
  QFrame::paintEvent(event);
  QPainter painter(this);
  painter.drawText(contentsRect(), Qt::AlignCenter,
                   QStringLiteral("水平标尺(拖动该标尺可对比弧线两端高低，精确修正偏移)"));
}

}  // namespace sealmaker::app
