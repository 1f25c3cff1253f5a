// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/spin_button.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWindow>
#include <utility>

#include "controls/qt_repeat_timer.h"

namespace sealmaker::controls {

// Turns mouse presses on two stacked halves into up and down signals. A press records the held
// arrow, focuses the linked control, steps, and starts a single-shot timer; each timeout may step
// and then starts the timer again. The held arrow is the shared state: painting, pointer tracking
// and repeating read it, and clearing it ends the hold. Release, hiding, disabling, a change of
// focus window and a timer swap all end it through the same stop routine.
TSpinButton::TSpinButton(QWidget* parent)
    : QWidget(parent), repeatTimer_(std::make_unique<QtRepeatTimer>()) {
  // The arrows never take the focus themselves: it belongs to the linked control.
  setFocusPolicy(Qt::NoFocus);
  // A message box opened by a step takes the mouse release with it; without this stop, the arrow
  // would go on repeating after the box is closed.
  connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focusWindow) {
    if (focusWindow == nullptr || focusWindow != window()->windowHandle()) StopRepeat();
  });
}

TSpinButton::~TSpinButton() = default;

void TSpinButton::SetRepeatTimer(std::unique_ptr<RepeatTimer> timer) {
  // The pending callback belongs to the old timer, so the hold ends before that timer is
  // destroyed.
  StopRepeat();
  repeatTimer_ = std::move(timer);
}

QSize TSpinButton::sizeHint() const {
  return {16, 22};
}

void TSpinButton::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  PaintArrow(painter, Arrow::kUp);
  PaintArrow(painter, Arrow::kDown);
}

void TSpinButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  const Arrow arrow = ArrowAt(event->position().toPoint());
  if (arrow == Arrow::kNone) return;
  // Recorded before the focus move and the step, since either can run code that ends the hold;
  // recording it later would revive a hold already stopped.
  heldArrow_ = arrow;
  pointerOverHeldArrow_ = true;
  update();
  FocusLinkedControl();
  Step(arrow);
  // The step may have ended the hold (a message box, the control hidden).
  if (heldArrow_ != Arrow::kNone) repeatTimer_->Start(kFirstRepeatDelay, [this] { Repeat(); });
}

void TSpinButton::mouseMoveEvent(QMouseEvent* event) {
  if (heldArrow_ == Arrow::kNone) return;
  // Leaving the arrow only pauses stepping: the timer keeps running, and stepping resumes at the
  // next timeout after the pointer returns.
  const bool over = ArrowAt(event->position().toPoint()) == heldArrow_;
  if (over != pointerOverHeldArrow_) {
    pointerOverHeldArrow_ = over;
    update();
  }
}

void TSpinButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) StopRepeat();
  QWidget::mouseReleaseEvent(event);
}

void TSpinButton::hideEvent(QHideEvent* event) {
  StopRepeat();
  QWidget::hideEvent(event);
}

void TSpinButton::changeEvent(QEvent* event) {
  // A disabled widget receives no mouse release, so the hold has to end here.
  if (event->type() == QEvent::EnabledChange && !isEnabled()) StopRepeat();
  QWidget::changeEvent(event);
}

TSpinButton::Arrow TSpinButton::ArrowAt(QPoint position) const {
  if (ArrowRect(Arrow::kUp).contains(position)) return Arrow::kUp;
  if (ArrowRect(Arrow::kDown).contains(position)) return Arrow::kDown;
  return Arrow::kNone;
}

QRect TSpinButton::ArrowRect(Arrow arrow) const {
  // The lower half takes the odd pixel: a height of 23 gives 11 rows above and 12 below, with no
  // gap or overlap.
  const int upperHeight = height() / 2;
  switch (arrow) {
    case Arrow::kUp:
      return {0, 0, width(), upperHeight};
    case Arrow::kDown:
      return {0, upperHeight, width(), height() - upperHeight};
    case Arrow::kNone:
      break;
  }
  return {};
}

void TSpinButton::PaintArrow(QPainter& painter, Arrow arrow) const {
  QStyleOption option;
  option.initFrom(this);
  option.rect = ArrowRect(arrow);
  const bool sunken = arrow == heldArrow_ && pointerOverHeldArrow_;
  option.state |= sunken ? QStyle::State_Sunken : QStyle::State_Raised;
  style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &option, &painter, this);
  option.rect = option.rect.adjusted(3, 2, -3, -2);
  const auto indicator =
      arrow == Arrow::kUp ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown;
  style()->drawPrimitive(indicator, &option, &painter, this);
}

void TSpinButton::FocusLinkedControl() {
  if (focusControl_ == nullptr || focusControl_->hasFocus()) return;
  if (focusControl_->isEnabled() && focusControl_->isVisible() &&
      focusControl_->focusPolicy() != Qt::NoFocus) {
    focusControl_->setFocus(Qt::MouseFocusReason);
  }
}

void TSpinButton::Step(Arrow arrow) {
  if (arrow == Arrow::kUp) emit UpClick();
  if (arrow == Arrow::kDown) emit DownClick();
}

// Without handler delays, an arrow held for 650 ms steps at about 0, 400, 500 and 600 ms.
void TSpinButton::Repeat() {
  if (heldArrow_ == Arrow::kNone) return;
  if (pointerOverHeldArrow_) Step(heldArrow_);
  // Scheduled after the step, so a step that runs a nested event loop cannot be overtaken by the
  // next one.
  if (heldArrow_ != Arrow::kNone) repeatTimer_->Start(kRepeatInterval, [this] { Repeat(); });
}

void TSpinButton::StopRepeat() {
  if (repeatTimer_) repeatTimer_->Stop();
  // One hold can be stopped more than once, for example by a focus change and then the release;
  // later calls skip the repaint.
  if (heldArrow_ == Arrow::kNone) return;
  heldArrow_ = Arrow::kNone;
  pointerOverHeldArrow_ = false;
  update();
}

}  // namespace sealmaker::controls
