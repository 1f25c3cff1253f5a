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
  for (const char32_t character : text.toUcs4()) {
    if (QChar::isSpace(character) || seen.contains(character)) continue;
    seen.append(character);
    const Lookup lookup = Find(font, character);
    if (!lookup.inFace) {
      missing.append(
          {QString::fromUcs4(&character, 1), text::FromCp936(font.faceName), lookup.drawnFace});
    }
  }
  return missing;
}

}  // namespace sealmaker::gfx
