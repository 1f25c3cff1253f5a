// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/character_limit_validator.h"

#include "text/text_limits.h"

namespace sealmaker::controls {
namespace {

// Where the character that ends at `end` starts: a surrogate pair is one character.
qsizetype CharacterStart(const QString& text, qsizetype end) {
  if (end >= 2 && text[end - 1].isLowSurrogate() && text[end - 2].isHighSurrogate()) {
    return end - 2;
  }
  return end - 1;
}

// Removes up to `count` characters just before `end`; returns where the removed part began and
// how many characters it held.
std::pair<qsizetype, qsizetype> RemoveBefore(QString& text, qsizetype end, qsizetype count) {
  qsizetype start = end;
  qsizetype removed = 0;
  for (; removed < count && start > 0; ++removed)
    start = CharacterStart(text, start);
  text.remove(start, end - start);
  return {start, removed};
}

}  // namespace

CharacterLimitValidator::CharacterLimitValidator(qsizetype limit, QObject* parent)
    : QValidator(parent), limit_(limit) {}

QValidator::State CharacterLimitValidator::validate(QString& input, int& pos) const {
  const qsizetype excess = text::CharacterCount(input) - limit_;
  if (excess <= 0) return Acceptable;
  const auto [start, removed] = RemoveBefore(input, pos, excess);
  pos = static_cast<int>(start);
  // A cursor near the start of a text too long after it: the end goes instead.
  RemoveBefore(input, input.size(), excess - removed);
  return Acceptable;
}

void LimitCharacters(QLineEdit* edit, qsizetype limit) {
  edit->setMaxLength(static_cast<int>(2 * limit));
  edit->setValidator(new CharacterLimitValidator(limit, edit));
}

}  // namespace sealmaker::controls
