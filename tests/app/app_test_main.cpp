// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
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
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
