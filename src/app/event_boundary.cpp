// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/event_boundary.h"

#include <exception>

#include "app/error_wording.h"

namespace sealmaker::app {

// Runs a handler and turns a thrown std::exception into one message box and a false result;
// anything not derived from std::exception passes through to the caller.
bool RunGuarded(WindowDialogs& dialogs, const std::function<void()>& handler,
                const QString& action) {
  try {
    handler();
    return true;
  } catch (const std::exception& error) {
    const QString text = WindowErrorText(error);
    dialogs.ShowMessage(action.isEmpty() ? text : QStringLiteral("%1：%2").arg(action, text));
    return false;
  }
}

}  // namespace sealmaker::app
