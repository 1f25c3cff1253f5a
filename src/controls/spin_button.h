// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>
#include <chrono>
#include <memory>

#include "controls/repeat_timer.h"

namespace sealmaker::controls {

// An up/down arrow pair, the upper half stepping up and the lower half down. Pressing an arrow
// first moves the keyboard focus into the linked control, so that control's entry handling runs
// before the first step; then it steps once. Held down, the arrow steps again after 400 ms and
// then every 100 ms, while the pointer stays over it, until the button is released.
class TSpinButton : public QWidget {
  Q_OBJECT

 public:
  static constexpr std::chrono::milliseconds kFirstRepeatDelay{400};
  static constexpr std::chrono::milliseconds kRepeatInterval{100};

  explicit TSpinButton(QWidget* parent = nullptr);
  ~TSpinButton() override;

  // The control that gets the focus when an arrow is pressed; may be null. Not owned.
  QWidget* FocusControl() const { return focusControl_; }
  void SetFocusControl(QWidget* control) { focusControl_ = control; }

  // Replaces the timer that drives the repeat (tests drive it by hand).
  void SetRepeatTimer(std::unique_ptr<RepeatTimer> timer);

  QSize sizeHint() const override;

 signals:
  void UpClick();
  void DownClick();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  enum class Arrow { kNone, kUp, kDown };

  Arrow ArrowAt(QPoint position) const;
  QRect ArrowRect(Arrow arrow) const;
  void PaintArrow(QPainter& painter, Arrow arrow) const;
  void FocusLinkedControl();
  void Step(Arrow arrow);
  void Repeat();
  void StopRepeat();

  QPointer<QWidget> focusControl_;
  std::unique_ptr<RepeatTimer> repeatTimer_;
  // The arrow held down, and whether the pointer is still over it; only then does it repeat.
  Arrow heldArrow_ = Arrow::kNone;
  bool pointerOverHeldArrow_ = false;
};

}  // namespace sealmaker::controls
