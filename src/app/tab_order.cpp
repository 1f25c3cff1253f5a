// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/tab_order.h"

#include <QWidget>
#include <algorithm>
#include <vector>

namespace sealmaker::app {
namespace {

// Controls of one row may sit a few pixels apart: a check box beside a spin edit.
constexpr int kRowTolerance = 8;

struct Placed {
  QWidget* control;
  QRect box;  // in the page's coordinates
};

// The controls of one column in reading order.
void SortByRows(std::vector<Placed>& column) {
  std::sort(column.begin(), column.end(),
            [](const Placed& a, const Placed& b) { return a.box.top() < b.box.top(); });
  // Rows start where a top lies more than the tolerance below the row's first top.
  std::vector<int> rowOf(column.size());
  int row = 0;
  int rowTop = column.empty() ? 0 : column.front().box.top();
  for (std::size_t i = 0; i < column.size(); ++i) {
    if (column[i].box.top() > rowTop + kRowTolerance) {
      ++row;
      rowTop = column[i].box.top();
    }
    rowOf[i] = row;
  }
  std::vector<std::size_t> order(column.size());
  for (std::size_t i = 0; i < order.size(); ++i)
    order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (rowOf[a] != rowOf[b]) return rowOf[a] < rowOf[b];
    return column[a].box.left() < column[b].box.left();
  });
  std::vector<Placed> sorted;
  sorted.reserve(order.size());
  for (const std::size_t i : order)
    sorted.push_back(column[i]);
  column = std::move(sorted);
}

}  // namespace

void OrderTabsByRows(QWidget* page, int columnEdge) {
  std::vector<Placed> left;
  std::vector<Placed> right;
  for (QWidget* control : page->findChildren<QWidget*>()) {
    if ((control->focusPolicy() & Qt::TabFocus) == 0 || control->focusProxy() != nullptr) continue;
    // The controls of a dialog the page owns (its further settings) have their own window and
    // their own order.
    if (control->window() != page->window()) continue;
    // A control inside another focusable control (a combo box's line edit) goes with it.
    bool inner = false;
    for (QWidget* up = control->parentWidget(); up != nullptr && up != page;
         up = up->parentWidget()) {
      inner = inner || (up->focusPolicy() & Qt::TabFocus) != 0;
    }
    if (inner) continue;
    const QRect box(control->mapTo(page, QPoint(0, 0)), control->size());
    (box.left() < columnEdge ? left : right).push_back({control, box});
  }
  SortByRows(left);
  SortByRows(right);
  left.insert(left.end(), right.begin(), right.end());
  for (std::size_t i = 1; i < left.size(); ++i) {
    QWidget::setTabOrder(left[i - 1].control, left[i].control);
  }
}

}  // namespace sealmaker::app
