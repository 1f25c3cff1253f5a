// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

namespace sealmaker::app {

// Gives every number box inside `page` a tooltip with its range and its unit: what the user
// cannot read off the label ("尺寸" is in points, "偏移" in radians, most lengths in 1/96 inch).
void AddRangeTips(QWidget* page);

// The tip of a number box running from `min` to `max` in `unit`.
QString RangeTip(long double min, long double max, const QString& unit);

}  // namespace sealmaker::app
