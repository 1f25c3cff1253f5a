// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineEdit>
#include <QString>
#include <QStringView>

namespace sealmaker::controls {

class MessageDisplay;

// The `ErrorMessage` that means "show no message".
inline constexpr QStringView kNoErrorMessage = u"[No Text]";

// A single-line edit for a decimal number with a fixed count of decimals and a permitted range.
//
// The key filter keeps typed text a well-formed number of at most `Digits` decimals. Leaving the
// control with a text that is unreadable or out of Min..Max is refused: the text returns to the
// value it had when the focus came in, all selected, and the focus stays. Every number the control
// writes itself is formatted with exactly `Digits` decimals. Texts set with setText() and pasted
// texts are not filtered; they are checked when the focus leaves.
//
// textChanged() fires at once on every change of the text, typed or written, including the two
// writes hidden in reading `Value` of an emptied control ("0", then the formatted zero).
class TFloatEdit : public QLineEdit {
  Q_OBJECT

 public:
  // Digits 2, Min 0, Max 99999999.99, ErrorMessage "[No Text]", text "0.00".
  explicit TFloatEdit(QWidget* parent = nullptr);

  // Count of decimals shown and accepted, 0..18. Setting it reformats the text.
  int Digits() const { return FDigits; }
  void SetDigits(int digits);

  // Lowest and highest permitted value. Setting one beyond the other shows a message (whatever
  // ErrorMessage holds) and sets it equal to the other; the text is then clamped and reformatted.
  long double Min() const { return FMin; }
  void SetMin(long double min);
  long double Max() const { return FMax; }
  void SetMax(long double max);

  // The number the text says, clamped to Min..Max, not rounded to Digits. An emptied control is
  // first rewritten to its formatted zero; "-" or the separator alone read 0, other unreadable
  // text reads Min.
  long double Value();
  // Writes `value` formatted, clamped to Min..Max; clamping shows ErrorMessage unless it is
  // "[No Text]".
  void SetValue(long double value);

  // Shown when a written value is clamped or a text is refused at focus exit; "[No Text]" (the
  // default) shows nothing.
  const QString& ErrorMessage() const { return FErrorMessage; }
  void SetErrorMessage(const QString& message) { FErrorMessage = message; }

  // The most characters the user can type; longer texts set by the program or pasted are kept
  // whole. This hides QLineEdit's own limit, which would also cut texts given to setText().
  int maxLength() const { return FMaxLength; }
  void setMaxLength(int length);

  // Where messages go; null shows a modal message box over the window. Not owned.
  void SetMessageDisplay(MessageDisplay* display) { FMessageDisplay = display; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  enum class KeyVerdict { kPassOn, kDiscard, kConsumed };

  KeyVerdict FilterKey(QChar key);
  bool TypingLimitReached() const;
  void ApplyEmptyTextRule();
  void RestoreEntryValue();
  void EnterControl();
  void ExitControl();
  void ShowErrorMessage();
  void ShowMessage(const QString& text);
  QString Format(long double value) const;

  int FDigits = 2;
  long double FMin = 0.0L;
  long double FMax = 99999999.99L;
  QString FErrorMessage{kNoErrorMessage.toString()};
  // The value read when the control last got the focus; restored by Escape and a refused exit.
  long double FEntryValue = 0.0L;
  int FMaxLength;
  // True from focus entry until a focus exit that let the user go.
  bool FEntered = false;
  MessageDisplay* FMessageDisplay = nullptr;
};

}  // namespace sealmaker::controls
