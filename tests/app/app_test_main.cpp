// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstdlib>
#include <optional>

#include "pdf/page_preview.h"

// GoogleTest main for the window's tests. The document tab draws pages in children of the running
// program, here this test program, which then acts as the page drawer; otherwise widgets need a
// QApplication, and the offscreen platform lets it run without a display.
int main(int argc, char** argv) {
  if (const std::optional<int> status = sealmaker::app::RunPagePreviewIfAsked(argc, argv)) {
    return *status;
  }
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // What the window keeps between runs (the trusted certificates) goes to a folder of the test's
  // own, never the user's settings.
  const QTemporaryDir settings;
  if (!settings.isValid()) return 1;
  setenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit().constData(), 1);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
