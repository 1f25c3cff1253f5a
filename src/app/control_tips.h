// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

namespace sealmaker::app {

// Gives every number box inside `page` a tooltip with its range and its unit: what the user
// cannot read off the label ("尺寸" is in points, "偏移" in radians, most lengths in 1/96 inch).
void AddRangeTips(QWidget* page);

// Puts before the tooltip of every control inside `window` that the table of purposes knows (by
// its object name) a sentence saying what the control does; its range and unit, when it has a
// tooltip already, follow on the next line.
void AddPurposeTips(QWidget* window);

// The sentence saying what the control `name` does; empty for a control the table does not know.
QString PurposeOf(const QString& name);

// The tip of a number box running from `min` to `max` in `unit`.
QString RangeTip(long double min, long double max, const QString& unit);

}  // namespace sealmaker::app
