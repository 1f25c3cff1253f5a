// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/float_edit.h"

#include <QKeyEvent>
#include <algorithm>
#include <optional>

#include "controls/decimal_format.h"
#include "controls/focus_reason.h"
#include "controls/message_box_display.h"
#include "controls/typed_key.h"
#include "text/number_parsing.h"

namespace sealmaker::controls {
namespace {

constexpr QChar kMinus = u'-';
// The separator the control writes. Typing "," enters it as well, so a decimal comma keyboard
// works, and reading takes either.
constexpr QChar kPoint = u'.';
// The key filter looks at no more than this many characters after the selection. Only pasted or
// program-set texts are that long, and the focus exit still refuses them when they do not read.
constexpr qsizetype kTailCharsExamined = 500;

const QString kMinAboveMaxMessage =
    QStringLiteral("Min-Value has to be less than or equal to Max-Value !");
const QString kMaxBelowMinMessage =
    QStringLiteral("Max-Value has to be greater than or equal to Min-Value !");

bool IsDigit(QChar ch) {
  return ch >= u'0' && ch <= u'9';
}

}  // namespace

TFloatEdit::TFloatEdit(QWidget* parent) : QLineEdit(parent), FMaxLength(QLineEdit::maxLength()) {
  // Numbers need no input method; without one, every typed character goes through the key filter.
  setAttribute(Qt::WA_InputMethodEnabled, false);
  SetValue(0.0L);
}

void TFloatEdit::SetDigits(int digits) {
  if (digits == FDigits) return;
  FDigits = std::clamp(digits, 0, kMaxDecimals);
  SetValue(Value());
}

void TFloatEdit::SetMin(long double min) {
  if (min == FMin) return;
  if (min > FMax) {
    ShowMessage(kMinAboveMaxMessage);
    min = FMax;
  }
  FMin = min;
  SetValue(Value());
}

void TFloatEdit::SetMax(long double max) {
  if (max == FMax) return;
  if (max < FMin) {
    ShowMessage(kMaxBelowMinMessage);
    max = FMin;
  }
  FMax = max;
  SetValue(Value());
}

long double TFloatEdit::Value() {
  ApplyEmptyTextRule();
  return text::ReadFloatEditValue(text(), FMin, FMax);
}

void TFloatEdit::SetValue(long double value) {
  ApplyEmptyTextRule();
  if (value > FMax) {
    ShowErrorMessage();
    value = FMax;
  }
  if (value < FMin) {
    ShowErrorMessage();
    value = FMin;
  }
  setText(Format(value));
}

void TFloatEdit::setMaxLength(int length) {
  FMaxLength = std::max(length, 0);
}

void TFloatEdit::keyPressEvent(QKeyEvent* event) {
  // A read-only edit takes no typing at all, so the filter must not write "-0" or "0.0" either.
  if (isReadOnly()) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  if (event->key() == Qt::Key_Escape) {
    RestoreEntryValue();
    QLineEdit::keyPressEvent(event);
    return;
  }
  if (!IsTypedCharacter(*event)) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  const QString typed = event->text();
  if (typed.size() == 1) {
    if (FilterKey(typed.front()) == KeyVerdict::kPassOn && !TypingLimitReached()) {
      QLineEdit::keyPressEvent(event);
    } else {
      event->accept();
    }
    return;
  }
  // A key that types several characters at once: each is filtered as if typed alone.
  for (const QChar key : typed) {
    if (FilterKey(key) == KeyVerdict::kPassOn && !TypingLimitReached()) insert(QString(key));
  }
  event->accept();
}

void TFloatEdit::focusInEvent(QFocusEvent* event) {
  if (!FEntered) EnterControl();
  QLineEdit::focusInEvent(event);
}

void TFloatEdit::focusOutEvent(QFocusEvent* event) {
  if (!FEntered || !IsFocusMoveBetweenControls(event->reason())) {
    QLineEdit::focusOutEvent(event);
    return;
  }
  FEntered = false;
  ApplyEmptyTextRule();
  QLineEdit::focusOutEvent(event);
  ExitControl();
}

TFloatEdit::KeyVerdict TFloatEdit::FilterKey(QChar key) {
  if (text::IsDecimalSeparator(key) && key != kPoint) {
    // The comma key types the point the control writes; the filter below decides as for ".".
    const KeyVerdict verdict = FilterKey(kPoint);
    if (verdict == KeyVerdict::kPassOn && !TypingLimitReached()) insert(QString(kPoint));
    return verdict == KeyVerdict::kDiscard ? verdict : KeyVerdict::kConsumed;
  }
  const QString current = text();
  const qsizetype start = hasSelectedText() ? selectionStart() : cursorPosition();
  const qsizetype selected = hasSelectedText() ? selectionLength() : 0;
  const QString before = current.left(start);
  const QString after = current.mid(start + selected, kTailCharsExamined);
  const QString remaining = before + after;
  const QString next = before + key + after;

  if (!IsDigit(key) && key != kPoint && key != kMinus) return KeyVerdict::kDiscard;
  if (key == kPoint && remaining.contains(kPoint)) return KeyVerdict::kDiscard;
  if (key == kMinus && remaining.contains(kMinus)) return KeyVerdict::kDiscard;
  if (key == kMinus && FMin >= 0) return KeyVerdict::kDiscard;
  if (key == kPoint && FDigits == 0) return KeyVerdict::kDiscard;
  const qsizetype separatorAt = next.indexOf(kPoint);
  if (separatorAt >= 0 && next.size() - separatorAt - 1 > FDigits) return KeyVerdict::kDiscard;
  if (key == kMinus && start != 0) return KeyVerdict::kDiscard;
  if (next == kMinus) {
    // "-0" with the 0 selected: the next digit replaces it, and the text reads as a number.
    setText(QStringLiteral("-0"));
    setSelection(1, 1);
    return KeyVerdict::kConsumed;
  }
  if (next == kPoint) {
    // "0.0" with the last 0 selected, for the same reason.
    setText(QString(u'0') + kPoint + u'0');
    setSelection(2, 1);
    return KeyVerdict::kConsumed;
  }
  return KeyVerdict::kPassOn;
}

bool TFloatEdit::TypingLimitReached() const {
  return text().size() - selectedText().size() >= FMaxLength;
}

void TFloatEdit::ApplyEmptyTextRule() {
  if (!text().trimmed().isEmpty()) return;
  setText(QStringLiteral("0"));
  SetValue(0.0L);
}

void TFloatEdit::RestoreEntryValue() {
  SetValue(FEntryValue);
  selectAll();
}

void TFloatEdit::EnterControl() {
  FEntered = true;
  FEntryValue = Value();
}

void TFloatEdit::ExitControl() {
  // The raw text is checked here, so a lone "-" is refused although it reads as 0.
  const std::optional<long double> typed = text::ParseDecimal(text());
  if (!typed || *typed < FMin || *typed > FMax) {
    ShowErrorMessage();
    RestoreEntryValue();
    // The user may not leave with this text: take the focus back without a new entry value.
    FEntered = true;
    if (isVisible() && isEnabled()) setFocus(Qt::OtherFocusReason);
    FEntered = hasFocus();
    return;
  }
  setText(Format(*typed));
  SetValue(text::ParseDecimal(text()).value_or(*typed));
}

void TFloatEdit::ShowErrorMessage() {
  if (kNoErrorMessage.compare(FErrorMessage) != 0) ShowMessage(FErrorMessage);
}

void TFloatEdit::ShowMessage(const QString& text) {
  if (FMessageDisplay != nullptr) {
    FMessageDisplay->ShowMessage(text);
  } else {
    MessageBoxDisplay(this).ShowMessage(text);
  }
}

QString TFloatEdit::Format(long double value) const {
  return FormatDecimal(value, FDigits);
}

}  // namespace sealmaker::controls
