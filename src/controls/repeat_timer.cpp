#include "controls/repeat_timer.h"

namespace sealmaker::controls {

RepeatTimer::~RepeatTimer() = default;

}  // namespace sealmaker::controls
