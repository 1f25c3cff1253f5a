// SPDX-License-Identifier: GPL-3.0-or-later
#include "seal/round/ink_sizes.h"

#include <algorithm>
#include <cmath>

#include "text/cp936.h"

namespace sealmaker::seal {
namespace {

// The em the extents of a text are measured at: large, so that the outline's coordinates carry
// the face's design to far below a working pixel.
constexpr int kMeasureEm = 1000;
// Beyond any seal: a bound that keeps absurd typed sizes in range.
constexpr long kLargestEm = 100000;

gfx::LogFont Upright(gfx::LogFont font, int em) {
  font.height = -em;
  font.width = 0;
  font.escapement = 0;
  font.orientation = 0;
  return font;
}

}  // namespace

QRectF InkBox(gfx::GlyphOutlines& outlines, const gfx::LogFont& font, const QString& ch) {
  return outlines.Get(Upright(font, gfx::EmHeight(font)), ch).path.boundingRect();
}

QSizeF InkExtent(gfx::GlyphOutlines& outlines, const gfx::LogFont& font, const QString& text) {
  const bool chinese = std::any_of(text.cbegin(), text.cend(),
                                   [](QChar ch) { return text::IsDoubleByteCharacter(ch); });
  if (!chinese) return InkBox(outlines, font, QStringLiteral("0")).size();
  double top = 0;
  double bottom = 0;
  double width = 0;
  bool any = false;
  for (const QChar ch : text) {
    const QRectF ink = InkBox(outlines, font, QString(ch));
    if (ink.isEmpty()) continue;  // a space
    top = any ? std::min(top, ink.top()) : ink.top();
    bottom = any ? std::max(bottom, ink.bottom()) : ink.bottom();
    width = std::max(width, ink.width());
    any = true;
  }
  return {width, bottom - top};
}

int EmForInkHeight(gfx::GlyphOutlines& outlines, const gfx::LogFont& font, const QString& text,
                   double inkHeight) {
  const QSizeF large = InkExtent(outlines, Upright(font, kMeasureEm), text);
  if (large.height() <= 0) return 1;
  // A face is not drawn in proportion at every size (its hints and small-size designs move
  // outlines by whole pixels), so the em that the large outline gives is measured at its own size
  // and corrected, keeping the nearest of a few tries.
  int em = static_cast<int>(
      std::clamp(std::lround(inkHeight * kMeasureEm / large.height()), 1L, kLargestEm));
  int best = em;
  double bestMiss = -1;
  for (int attempt = 0; attempt < 4; ++attempt) {
    const double height = InkExtent(outlines, Upright(font, em), text).height();
    if (height <= 0) break;
    const double miss = std::abs(height - inkHeight);
    if (bestMiss < 0 || miss < bestMiss) {
      best = em;
      bestMiss = miss;
    }
    const int next =
        static_cast<int>(std::clamp(std::lround(em * inkHeight / height), 1L, kLargestEm));
    if (next == em) break;
    em = next;
  }
  return best;
}

int WidthForInkWidth(gfx::GlyphOutlines& outlines, const gfx::LogFont& font, const QString& text,
                     double inkWidth) {
  const int em = gfx::EmHeight(font);
  const QSizeF ink = InkExtent(outlines, Upright(font, em), text);
  if (ink.width() <= 0) return 1;
  // At natural width the ink is ink.width() pixels at this em; the field w draws it
  // w / (em / 2) times as wide.
  const double width = inkWidth * em / (2 * ink.width());
  return static_cast<int>(std::clamp(std::lround(width), 1L, kLargestEm));
}

}  // namespace sealmaker::seal
