// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/message_display.h"

namespace sealmaker::controls {

MessageDisplay::~MessageDisplay() = default;

}  // namespace sealmaker::controls
