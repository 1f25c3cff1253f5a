// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <Qt>

namespace sealmaker::controls {

// True when the keyboard focus really moves to or from another control of the window. False when
// it only goes to a popup (the edit's own context menu) or to another window: the edit stays the
// focus widget of its window then and gets the focus back with the same reason, so an edit's
// entry and exit checks must not run for these.
inline bool IsFocusMoveBetweenControls(Qt::FocusReason reason) {
  return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}

}  // namespace sealmaker::controls
