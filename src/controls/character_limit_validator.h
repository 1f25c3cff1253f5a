// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineEdit>
#include <QValidator>

namespace sealmaker::controls {

// Holds a line edit's text to at most `limit` characters (code points). QLineEdit's own
// maxLength counts UTF-16 code units, in which a character beyond U+FFFF (an emoji, 𠀀) takes
// two, so 600 of them would not fit under a maxLength of 1000 although they are 600 characters.
//
// Whatever brings the text past the limit (a key, a paste, setText), the characters just before
// the cursor are taken away: a key pressed in a full edit changes nothing, a paste keeps its
// start as maxLength would, and setText, which leaves the cursor at the end, keeps the first
// `limit` characters.
class CharacterLimitValidator : public QValidator {
 public:
  CharacterLimitValidator(qsizetype limit, QObject* parent);

  State validate(QString& input, int& pos) const override;

 private:
  qsizetype limit_;
};

// Limits `edit` to `limit` characters: its maxLength leaves room for `limit` characters of two
// code units each, and a CharacterLimitValidator counts them.
void LimitCharacters(QLineEdit* edit, qsizetype limit);

}  // namespace sealmaker::controls
