// SPDX-License-Identifier: GPL-3.0-or-later
#include "seal/patterns/pattern_sheet.h"

#include <QPainter>

namespace sealmaker::seal {

namespace {

// The sheet with picture i of `getBitmap` in column i mod 4, row i div 4, until it has none.
template <typename GetBitmap>
QImage SheetOf(GetBitmap getBitmap) {
  QImage sheet(kPatternSheetColumns * kPatternSide, kPatternSheetRows * kPatternSide,
               QImage::Format_RGB32);
  sheet.fill(Qt::white);
  QPainter painter(&sheet);
  QImage picture;
  for (int index = 0; index < kPatternSheetColumns * kPatternSheetRows; ++index) {
    if (!getBitmap(index, picture)) break;
    painter.drawImage((index % kPatternSheetColumns) * kPatternSide,
                      (index / kPatternSheetColumns) * kPatternSide, picture);
  }
  return sheet;
}

}  // namespace

QImage MakePatternSheet(const PatternList& list) {
  return SheetOf([&list](int index, QImage& picture) { return list.GetBitmap(index, picture); });
}

QImage MakePatternSheet(const PatternProvider& patterns, PatternColor color) {
  return SheetOf([&patterns, color](int index, QImage& picture) {
    return patterns.GetBitmap(color, index, picture);
  });
}

}  // namespace sealmaker::seal
