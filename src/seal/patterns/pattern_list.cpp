// SPDX-License-Identifier: GPL-3.0-or-later
#include "seal/patterns/pattern_list.h"

#include <array>
#include <utility>

#include "seal/patterns/pattern_palette.h"

namespace sealmaker::seal {
namespace {

// Colours tone maps into ARGB32 pictures and flattens those into opaque RGB32 bitmaps. The two
// steps share one convention: Colour gives left-out pixels alpha 0, and Bitmap looks at nothing
// but that alpha to decide where white goes.
constexpr QRgb kMaskedPixel = qRgba(0, 0, 0, 0);

}  // namespace

PatternList::PatternList(PatternColor color, const std::vector<PatternShape>& shapes)
    : color_(color) {
  pictures_.reserve(shapes.size());
  for (const PatternShape& shape : shapes) {
    pictures_.push_back(Colour(color, shape));
  }
}

QImage PatternList::Colour(PatternColor color, const PatternShape& shape) {
  // Tone 0..kWhite maps to a colour; kEmpty, and kWhite outside the red list, to the mask.
  std::array<QRgb, PatternShape::kWhite + 1> toneColours{};
  // Worked out once per tone, not once for each of the 92 * 92 = 8464 pixels.
  for (int step = 0; step <= PatternShape::kWhite; ++step) {
    toneColours[static_cast<std::size_t>(step)] = PatternTint(color, step);
  }
  const bool whiteIsOpaque = color == PatternColor::Red;

  QImage picture(kPatternSide, kPatternSide, QImage::Format_ARGB32);
  for (int y = 0; y < kPatternSide; ++y) {
    auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < kPatternSide; ++x) {
      const int tone = shape.ToneAt(x, y);
      const bool masked =
          tone == PatternShape::kEmpty || (tone == PatternShape::kWhite && !whiteIsOpaque);
      // The mask is decided before the table is read, so kEmpty is never used as an index.
      line[x] = masked ? kMaskedPixel : toneColours[static_cast<std::size_t>(tone)];
    }
  }
  return picture;
}

bool PatternList::GetBitmap(int index, QImage& picture) const {
  if (index < 0 || index >= Count()) return false;
  picture = Bitmap(Picture(index));
  return true;
}

QImage PatternList::Bitmap(const QImage& source) {
  QImage copy(kPatternSide, kPatternSide, QImage::Format_RGB32);
  for (int y = 0; y < kPatternSide; ++y) {
    const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(y));
    auto* to = reinterpret_cast<QRgb*>(copy.scanLine(y));
    for (int x = 0; x < kPatternSide; ++x) {
      // Masked pixels hold black, so copying them unchanged would show black. White inside a blue
      // drawing is masked and comes back as white here.
      to[x] = qAlpha(from[x]) == 0 ? qRgb(255, 255, 255) : from[x];
    }
  }
  return copy;
}

}  // namespace sealmaker::seal
