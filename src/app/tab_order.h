// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace sealmaker::app {

// Sets the Tab order of the controls inside `page` to the order a reader meets them: the
// controls left of `columnEdge` (in `page`'s coordinates) row by row from the top, each row from
// left to right, then those right of it likewise. Controls whose tops lie within a few pixels of
// each other are one row.
void OrderTabsByRows(QWidget* page, int columnEdge);

}  // namespace sealmaker::app
