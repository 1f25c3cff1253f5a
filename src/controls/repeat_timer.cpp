// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/repeat_timer.h"

namespace sealmaker::controls {

RepeatTimer::~RepeatTimer() = default;

}  // namespace sealmaker::controls
