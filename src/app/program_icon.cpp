// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/program_icon.h"

namespace sealmaker::app {

// Collects the bundled PNG sizes and then the SVG into one QIcon, which ProgramIcon hands to
// fromTheme as the fallback when the theme lacks the icon.
QIcon BuiltInProgramIcon() {
  QIcon icon;
  for (const int size : {16, 24, 32, 48, 128}) {
    icon.addFile(QStringLiteral(":/icons/" SEALMAKER_APP_ID "-%1.png").arg(size),
                 QSize(size, size));
  }
  icon.addFile(QStringLiteral(":/" SEALMAKER_APP_ID ".svg"));
  return icon;
}

QIcon ProgramIcon() {
  return QIcon::fromTheme(QStringLiteral(SEALMAKER_APP_ID), BuiltInProgramIcon());
}

}  // namespace sealmaker::app
