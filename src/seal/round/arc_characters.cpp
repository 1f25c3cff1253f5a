// SPDX-License-Identifier: GPL-3.0-or-later
#include "seal/round/arc_characters.h"

#include "text/cp936.h"

namespace sealmaker::seal {

// Splits a text into the characters set along an arc and weighs each one's width; "A𠮷", three
// UTF-16 units, gives two entries with shares 0.5 and 1.0.
QStringList ArcCharacters(const QString& text) {
  QStringList characters;
  characters.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const bool pair =
        text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
    characters.append(text.mid(i, pair ? 2 : 1));
    if (pair) ++i;
  }
  return characters;
}

double ArcCellShare(const QString& character) {
  // Needs a non-empty string; a lone surrogate falls through to the code page test.
  if (character.size() == 2 && character[0].isHighSurrogate()) return 1.0;
  return text::IsDoubleByteCharacter(character[0]) ? 1.0 : 0.5;
}

}  // namespace sealmaker::seal
