// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include "gfx/gdi_types.h"

namespace sealmaker::gfx {

// Which characters of a text the face of a font does not hold. fontconfig quietly draws such a
// character from another face, or as an empty box when no face has it; the seal says so instead,
// so a rare name character never turns into a wrong glyph unnoticed.
class GlyphCoverage {
 public:
  struct Missing {
    QString character;  // one code point, or a surrogate without its partner
    QString face;       // the face asked for, as the font names it
    QString drawnFace;  // the face it is drawn from; empty when no face has it, and it is
                        // drawn as the box of a missing glyph
  };

  // The characters of `text` (each once, in order, white space left out) that `font`'s face
  // does not hold, as the outlines draw them (GlyphOutlines::ToQFont). A face that is not
  // installed holds none of them.
  QList<Missing> MissingCharacters(const LogFont& font, const QString& text);

 private:
  struct Lookup {
    bool inFace = true;
    QString drawnFace;
  };
  Lookup Find(const LogFont& font, char32_t character);

  QHash<QString, Lookup> lookups_;  // by face, weight and character
};

}  // namespace sealmaker::gfx
