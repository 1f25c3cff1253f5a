// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineEdit>
#include <cstdint>

namespace sealmaker::controls {

class TSpinButton;

// An integer edit with an up/down arrow pair at its right end.
//
// The value is the text as a signed whole number, or MinValue when the text is not one. What the
// user types is not clamped while the focus stays, so a value being typed may lie outside the
// range; when the focus leaves, the text becomes the value that is drawn: an out-of-range number
// the nearest bound, a number with decimals the nearest whole number, anything else MinValue. The
// arrows and the Up and Down keys step by 1 and always keep the value within MinValue..MaxValue.
// Only digits, "+", "-" and the decimal separator can be typed, and nothing at all in the
// arrows-only mode. textChanged() fires on every change of the text, also when it is emptied.
class TSpinEdit : public QLineEdit {
  Q_OBJECT

 public:
  // Range 0..100, text "0".
  explicit TSpinEdit(QWidget* parent = nullptr);

  std::int32_t MinValue() const { return minValue_; }
  void SetMinValue(std::int32_t value) { minValue_ = value; }
  std::int32_t MaxValue() const { return maxValue_; }
  void SetMaxValue(std::int32_t value) { maxValue_ = value; }

  // The text as a whole number, not clamped; MinValue when the text is not a whole number.
  std::int32_t Value() const;
  // Writes `value`, clamped to MinValue..MaxValue, as text.
  void SetValue(std::int64_t value);

  // In the arrows-only mode the text cannot be typed, deleted or pasted; the arrows still step.
  bool ArrowsOnly() const { return isReadOnly(); }
  void SetArrowsOnly(bool arrowsOnly) { setReadOnly(arrowsOnly); }

  TSpinButton* Arrows() const { return arrows_; }

  QSize sizeHint() const override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void StepBy(int delta);
  std::int32_t ClampToRange(std::int64_t value) const;
  bool IsAcceptedCharacter(QChar ch) const;
  void PlaceArrows();

  std::int32_t minValue_ = 0;
  std::int32_t maxValue_ = 100;
  TSpinButton* arrows_;
  // True from focus entry until the next real focus exit.
  bool entered_ = false;
};

}  // namespace sealmaker::controls
