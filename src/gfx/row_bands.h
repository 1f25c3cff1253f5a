// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

namespace sealmaker::gfx {

// Runs work(begin, end) over the rows [0, count), in bands that together cover every row once.
// With `parallel`, a thread of the global thread pool helps: both threads take chunks of rows in
// turn, and the call returns when all are done. The bands must touch disjoint memory. Otherwise
// one band on the calling thread.
void ForRowBands(int count, bool parallel, const std::function<void(int begin, int end)>& work);

}  // namespace sealmaker::gfx
