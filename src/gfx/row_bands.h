#pragma once

#include <functional>

namespace sealmaker::gfx {

// Runs work(begin, end) over the rows [0, count): with `parallel`, as two bands, the upper one on
// a thread of the global thread pool and the lower one on the calling thread, returning when both
// are done; otherwise as one band on the calling thread. The bands must touch disjoint memory.
// When the pool has no thread free, both bands run on the calling thread.
void ForRowBands(int count, bool parallel, const std::function<void(int begin, int end)>& work);

}  // namespace sealmaker::gfx
