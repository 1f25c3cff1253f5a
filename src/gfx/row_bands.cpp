#include "gfx/row_bands.h"

#include <QThreadPool>
#include <latch>

namespace sealmaker::gfx {

void ForRowBands(int count, bool parallel, const std::function<void(int begin, int end)>& work) {
  if (count <= 0) return;
  const int middle = count / 2;
  if (!parallel || middle == 0) {
    work(0, count);
    return;
  }
  std::latch upperDone(1);
  const bool started = QThreadPool::globalInstance()->tryStart([&] {
    work(0, middle);
    upperDone.count_down();
  });
  if (!started) work(0, middle);
  work(middle, count);
  if (started) upperDone.wait();
}

}  // namespace sealmaker::gfx
