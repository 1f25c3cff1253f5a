// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/spin_edit.h"

#include <QKeyEvent>
#include <QStyle>
#include <algorithm>
#include <cmath>
#include <optional>

#include "controls/decimal_format.h"
#include "controls/focus_reason.h"
#include "controls/spin_button.h"
#include "controls/typed_key.h"
#include "text/number_parsing.h"

namespace sealmaker::controls {
namespace {

// The arrow pair inside the edit's right end, in pixels: narrower than a free-standing pair, so
// that the small boxes of the seal's rows show their longest values whole.
constexpr int kArrowsWidth = 12;
// QLineEdit keeps this many pixels free on either side of its text; the spin edit gives them back.
constexpr int kEditTextInset = 2;

}  // namespace

TSpinEdit::TSpinEdit(QWidget* parent) : QLineEdit(parent), arrows_(new TSpinButton(this)) {
  setAttribute(Qt::WA_InputMethodEnabled, false);
  arrows_->SetFocusControl(this);
  arrows_->setCursor(Qt::ArrowCursor);
  connect(arrows_, &TSpinButton::UpClick, this, [this] { StepBy(1); });
  connect(arrows_, &TSpinButton::DownClick, this, [this] { StepBy(-1); });
  // The text starts against the frame and ends at the arrows: a 38-pixel box holds "-100".
  setTextMargins(-kEditTextInset, 0, kArrowsWidth - kEditTextInset, 0);
  setText(QStringLiteral("0"));
}

std::int32_t TSpinEdit::Value() const {
  return text::ReadSpinEditValue(text(), minValue_);
}

void TSpinEdit::SetValue(std::int64_t value) {
  setText(QString::number(ClampToRange(value)));
}

QSize TSpinEdit::sizeHint() const {
  QSize hint = QLineEdit::sizeHint();
  hint.setHeight(std::max(hint.height(), arrows_->sizeHint().height()));
  return hint;
}

void TSpinEdit::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
    StepBy(event->key() == Qt::Key_Up ? 1 : -1);
    event->accept();
    return;
  }
  if (!IsTypedCharacter(*event)) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  const QString typed = event->text();
  if (ArrowsOnly() || !std::all_of(typed.begin(), typed.end(),
                                   [this](QChar ch) { return IsAcceptedCharacter(ch); })) {
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void TSpinEdit::focusInEvent(QFocusEvent* event) {
  entered_ = true;
  QLineEdit::focusInEvent(event);
}

void TSpinEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  if (!entered_ || !IsFocusMoveBetweenControls(event->reason())) return;
  entered_ = false;
  // What the box shows once left is what is drawn and saved: a number out of range becomes the
  // nearest bound, a number with decimals the nearest whole number within the range, and a text
  // that is no number (emptied, a sign alone) the minimum it reads as.
  if (!text::ParseWholeNumber(text())) {
    const std::optional<long double> decimal = text::ParseDecimal(text());
    if (!decimal || !std::isfinite(*decimal)) {
      SetValue(minValue_);
      return;
    }
    const long double bounded = std::clamp<long double>(*decimal, minValue_, maxValue_);
    SetValue(std::llround(bounded));
    return;
  }
  const std::int32_t value = Value();
  if (ClampToRange(value) != value) SetValue(value);
}

void TSpinEdit::resizeEvent(QResizeEvent* event) {
  QLineEdit::resizeEvent(event);
  PlaceArrows();
}

void TSpinEdit::StepBy(int delta) {
  // In 64 bits: the text may hold the largest 32-bit number.
  SetValue(std::int64_t{Value()} + delta);
}

std::int32_t TSpinEdit::ClampToRange(std::int64_t value) const {
  if (value < minValue_) return minValue_;
  if (value > maxValue_) return maxValue_;
  return static_cast<std::int32_t>(value);
}

bool TSpinEdit::IsAcceptedCharacter(QChar ch) const {
  return (ch >= u'0' && ch <= u'9') || ch == u'+' || ch == u'-' || ch == CurrentDecimalSeparator();
}

void TSpinEdit::PlaceArrows() {
  const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
  arrows_->setGeometry(width() - frame - kArrowsWidth, frame, kArrowsWidth, height() - 2 * frame);
}

}  // namespace sealmaker::controls
