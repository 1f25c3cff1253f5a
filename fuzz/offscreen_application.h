// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGuiApplication>
#include <cstdlib>

namespace sealmaker::fuzz {

// The application every reader runs in: the program's commands start one on the offscreen
// platform, and a template's font is looked up in its font database.
inline void StartOffscreenApplication(int* argc, char*** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QGuiApplication application(*argc, *argv);
}

}  // namespace sealmaker::fuzz
