// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

namespace sealmaker::app {

// The program's icon: the icon theme's, as the package installs it, else the one built into the
// program, so that the window has its icon also where no icon theme is installed or the program
// runs from its build folder. Its small sizes are drawn apart: a ring and a star.
QIcon ProgramIcon();

// The icon built into the program alone, at every size it is drawn for.
QIcon BuiltInProgramIcon();

}  // namespace sealmaker::app
