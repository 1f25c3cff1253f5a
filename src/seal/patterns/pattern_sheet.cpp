// SPDX-License-Identifier: GPL-3.0-or-later
#include "seal/patterns/pattern_sheet.h"

#include <QPainter>
#include <algorithm>

#include "seal/patterns/pattern_library.h"

namespace sealmaker::seal {

// Lays the pictures of a pattern list out row by row on a white sheet; the colour overload fetches
// its list from the shared library and hands it to the list overload.
QImage MakePatternSheet(const PatternList& list) {
  QImage sheet(kPatternSheetColumns * kPatternSide, kPatternSheetRows * kPatternSide,
               QImage::Format_RGB32);
  sheet.fill(Qt::white);
  QPainter painter(&sheet);
  // Pictures beyond the 32 cells are left out; index 5 goes to pixel (92, 92).
  const int cells = std::min(list.Count(), kPatternSheetColumns * kPatternSheetRows);
  for (int index = 0; index < cells; ++index) {
    QImage picture;
    list.GetBitmap(index, picture);
    painter.drawImage((index % kPatternSheetColumns) * kPatternSide,
                      (index / kPatternSheetColumns) * kPatternSide, picture);
  }
  return sheet;
}

QImage MakePatternSheet(PatternColor color) {
  return MakePatternSheet(PatternLibrary::Shared().List(color));
}

}  // namespace sealmaker::seal
