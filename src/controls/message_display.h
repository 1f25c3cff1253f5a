// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace sealmaker::controls {

// Where a control sends the messages it shows the user. The window implements it with a modal
// message box; tests record the messages instead.
class MessageDisplay {
 public:
  virtual ~MessageDisplay();
  // Shows `text` and returns once the user has acknowledged it.
  virtual void ShowMessage(const QString& text) = 0;
};

}  // namespace sealmaker::controls
