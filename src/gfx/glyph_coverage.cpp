// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/glyph_coverage.h"

#include <QFontDatabase>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <algorithm>

#include "gfx/glyph_outlines.h"
#include "text/cp936.h"

namespace sealmaker::gfx {
namespace {

// The cache is cleared when it grows past this many lookups; a seal asks for a few dozen.
constexpr qsizetype kMaxLookups = 4096;

// The face that a layout of `text` in `font` draws its first glyph from; empty when every face
// gives the missing glyph (index 0) for it.
QString DrawingFace(const QFont& font, const QString& text) {
  QTextLayout layout(text, font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  for (const QGlyphRun& run : layout.glyphRuns()) {
    const QList<quint32> indexes = run.glyphIndexes();
    if (std::any_of(indexes.begin(), indexes.end(), [](quint32 index) { return index != 0; })) {
      return run.rawFont().familyName();
    }
  }
  return {};
}

}  // namespace

GlyphCoverage::Lookup GlyphCoverage::Find(const LogFont& font, char32_t character) {
  const QString face = text::FromCp936(font.faceName);
  const QString key = face + u'|' + QString::number(font.weight) + u'|' +
                      QString::number(static_cast<quint32>(character));
  if (const auto it = lookups_.constFind(key); it != lookups_.constEnd()) return *it;
  if (lookups_.size() >= kMaxLookups) lookups_.clear();

  const QFont qfont = GlyphOutlines::ToQFont(font);
  // A face that is not installed is substituted whole; the substitute is not the face asked for.
  const bool installed = QFontDatabase::hasFamily(face);
  const QRawFont primary = QRawFont::fromFont(qfont);
  Lookup lookup;
  lookup.inFace = installed && primary.isValid() && primary.supportsCharacter(character);
  if (!lookup.inFace) lookup.drawnFace = DrawingFace(qfont, QString::fromUcs4(&character, 1));
  return *lookups_.insert(key, lookup);
}

QList<GlyphCoverage::Missing> GlyphCoverage::MissingCharacters(const LogFont& font,
                                                               const QString& text) {
  QList<Missing> missing;
  QList<char32_t> seen;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const bool pair =
        text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
    // A half of a pair without its partner is no character: no face holds it, and it is drawn
    // as the box of a missing glyph. Kept as the unit it is, the note names what is drawn.
    const bool lone = !pair && text[i].isSurrogate();
    const char32_t character =
        pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : char32_t{text[i].unicode()};
    const QString drawn = text.mid(i, pair ? 2 : 1);
    if (pair) ++i;
    if (QChar::isSpace(character) || seen.contains(character)) continue;
    seen.append(character);
    const Lookup lookup = lone ? Lookup{false, {}} : Find(font, character);
    if (!lookup.inFace) missing.append({drawn, text::FromCp936(font.faceName), lookup.drawnFace});
  }
  return missing;
}

}  // namespace sealmaker::gfx
