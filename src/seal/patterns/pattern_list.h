// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <utility>
#include <vector>

#include "seal/patterns/pattern_provider.h"
#include "seal/patterns/pattern_shape.h"

namespace sealmaker::seal {

// One coloured list of masked 92 x 92 centre patterns, as an image list holds them.
class PatternList {
 public:
  // Colours `shapes` in `color`: ink and tints take the list's colour. White inside a drawing is
  // opaque white in the red list and masked in the others.
  PatternList(PatternColor color, const std::vector<PatternShape>& shapes);
  // A list of pictures coloured already (Colour), in their order.
  PatternList(PatternColor color, std::vector<QImage> pictures)
      : color_(color), pictures_(std::move(pictures)) {}

  PatternColor Color() const { return color_; }
  int Count() const { return static_cast<int>(pictures_.size()); }

  // Picture `index` (0..Count() - 1) as colour and 1-bit mask in one ARGB32 image: alpha 0 on
  // masked pixels, whose colour is black and never shown, alpha 255 on the others.
  const QImage& Picture(int index) const { return pictures_.at(static_cast<std::size_t>(index)); }

  // An index outside 0..Count() - 1 returns false and leaves `picture` untouched. Otherwise
  // `picture` becomes a 92 x 92 RGB32 image, white where the picture is masked and the
  // picture's colour elsewhere, and the result is true.
  bool GetBitmap(int index, QImage& picture) const;

  // One picture of the list: `shape` coloured in `color`, as Picture() holds it.
  static QImage Colour(PatternColor color, const PatternShape& shape);
  // A picture as GetBitmap gives it: white where `coloured` is masked.
  static QImage Bitmap(const QImage& coloured);

 private:
  PatternColor color_;
  std::vector<QImage> pictures_;
};

}  // namespace sealmaker::seal
