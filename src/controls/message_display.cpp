#include "controls/message_display.h"

namespace sealmaker::controls {

MessageDisplay::~MessageDisplay() = default;

}  // namespace sealmaker::controls
