// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QString>
#include <optional>

namespace sealmaker::scan {

// The seal inks the extraction looks for. kAuto takes whichever of red and blue the picture
// holds more of.
enum class InkColor { kAuto, kRed, kBlue };

// The pure colour an extracted seal is drawn in, and the ink the density is measured against:
// a seal red (230, 0, 18) and a seal blue (0, 56, 168), the colours of fresh stamp-pad ink.
QColor PureInkColor(InkColor color);

// "red", "blue" or "auto" as the command line takes them; no value for another word.
std::optional<InkColor> InkColorNamed(const QString& name);

}  // namespace sealmaker::scan
