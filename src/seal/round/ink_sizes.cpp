// SPDX-License-Identifier: GPL-3.0-or-later
#include "seal/round/ink_sizes.h"

#include <algorithm>
#include <cmath>

#include "text/cp936.h"

namespace sealmaker::seal {
namespace {

// The em the ratios of a face are measured at: large, so that the outline's coordinates carry
// the face's design to far below a working pixel.
constexpr int kMeasureEm = 1000;

gfx::LogFont Upright(gfx::LogFont font, int em) {
  font.height = -em;
  font.width = 0;
  font.escapement = 0;
  font.orientation = 0;
  return font;
}

}  // namespace

QString InkReference(const QString& text) {
  const bool chinese = std::any_of(text.cbegin(), text.cend(),
                                   [](QChar ch) { return text::IsDoubleByteCharacter(ch); });
  return chinese ? QStringLiteral("国") : QStringLiteral("0");
}

QRectF InkBox(gfx::GlyphOutlines& outlines, const gfx::LogFont& font, const QString& ch) {
  return outlines.Get(Upright(font, gfx::EmHeight(font)), ch).path.boundingRect();
}

int EmForInkHeight(gfx::GlyphOutlines& outlines, const gfx::LogFont& font, const QString& reference,
                   double inkHeight) {
  const QRectF ink = outlines.Get(Upright(font, kMeasureEm), reference).path.boundingRect();
  if (ink.height() <= 0) return 1;
  const double em = inkHeight * kMeasureEm / ink.height();
  return static_cast<int>(std::clamp(std::lround(em), 1L, 100000L));
}

int WidthForInkWidth(gfx::GlyphOutlines& outlines, const gfx::LogFont& font,
                     const QString& reference, double inkWidth) {
  const QRectF ink = outlines.Get(Upright(font, kMeasureEm), reference).path.boundingRect();
  if (ink.width() <= 0) return 1;
  // At natural width the ink is ink.width() / kMeasureEm of an em; the field w draws it
  // w / (em / 2) times as wide, whatever the em.
  const double width = inkWidth * kMeasureEm / (2 * ink.width());
  return static_cast<int>(std::clamp(std::lround(width), 1L, 100000L));
}

}  // namespace sealmaker::seal
