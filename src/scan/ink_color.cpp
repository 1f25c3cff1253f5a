// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/ink_color.h"

namespace sealmaker::scan {

// Maps inks to drawing colours and words to inks; kAuto gets the red here, and InkColorNamed
// matches its lower-case words exactly.
QColor PureInkColor(InkColor color) {
  return color == InkColor::kBlue ? QColor(0, 56, 168) : QColor(230, 0, 18);
}

std::optional<InkColor> InkColorNamed(const QString& name) {
  if (name == u"red") return InkColor::kRed;
  if (name == u"blue") return InkColor::kBlue;
  if (name == u"auto") return InkColor::kAuto;
  return std::nullopt;
}

}  // namespace sealmaker::scan
