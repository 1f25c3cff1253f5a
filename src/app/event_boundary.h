// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>

#include "app/window_dialogs.h"

namespace sealmaker::app {

// Runs `handler`, the work of one control event. An error that ends it is shown in a message box
// in the window's words (WindowErrorText); `action`, when given, says first what could not be
// done ("无法保存盖章后的文档"). Every tab's events enter the program through here. Returns
// whether `handler` ran to its end, for an event done in steps that each say what failed.
bool RunGuarded(WindowDialogs& dialogs, const std::function<void()>& handler,
                const QString& action = {});

}  // namespace sealmaker::app
