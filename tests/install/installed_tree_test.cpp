// SPDX-License-Identifier: GPL-3.0-or-later
// What the installed program finds in its own tree. check_installed_tree.sh copies this program
// into PREFIX/bin beside the installed sealmaker and runs it there with SEALMAKER_INSTALL_PREFIX
// set, so that the window looks for its presets from where an installed program stands.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdlib>

#include "app/main_window.h"
#include "app/scripted_dialogs.h"
#include "controls/qt_printers.h"

namespace sealmaker::app {
namespace {

QString InstallPrefix() {
  const char* prefix = std::getenv("SEALMAKER_INSTALL_PREFIX");
  return prefix == nullptr ? QString() : QString::fromLocal8Bit(prefix);
}

QString InstalledData(const char* path) {
  return InstallPrefix() + QStringLiteral("/" SEALMAKER_INSTALL_DATADIR "/") +
         QString::fromUtf8(path);
}

class InstalledTree : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(InstallPrefix().isEmpty()) << "SEALMAKER_INSTALL_PREFIX names the tree";
  }
};

TEST_F(InstalledTree, TheTemplateDialogStartsInTheInstalledPresets) {
  sealmaker::testing::ScriptedDialogs dialogs;  // no answer: the dialog is cancelled
  TFrmCorvelin window(&dialogs);
  window.show();
  auto* openTemplate = window.findChild<QAbstractButton*>(QStringLiteral("TntButton2"));
  ASSERT_NE(openTemplate, nullptr);
  openTemplate->click();
  ASSERT_EQ(dialogs.requests.size(), 1U);
  const QString presets = QDir(InstalledData("sealmaker/presets")).canonicalPath();
  ASSERT_FALSE(presets.isEmpty()) << "no installed presets";
  EXPECT_EQ(dialogs.requests[0].initialFolder, presets);
  EXPECT_TRUE(dialogs.messages.isEmpty());
}

// The icon is read by the same SVG code the desktop uses through Qt, and must show at the sizes
// menus and docks ask for: a square picture of a red seal on nothing.
TEST_F(InstalledTree, TheIconDrawsARedSealOnATransparentSquare) {
  QSvgRenderer icon(InstalledData("icons/hicolor/scalable/apps/" SEALMAKER_APP_ID ".svg"));
  ASSERT_TRUE(icon.isValid());
  EXPECT_EQ(icon.viewBoxF().width(), icon.viewBoxF().height());
  for (const int size : {16, 48, 256}) {
    SCOPED_TRACE(size);
    QImage picture(size, size, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    icon.render(&painter);
    painter.end();
    EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);  // a round seal leaves the corners empty
    EXPECT_EQ(qAlpha(picture.pixel(size - 1, size - 1)), 0);
    int red = 0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const QRgb pixel = picture.pixel(x, y);
        if (qAlpha(pixel) > 128 && qRed(pixel) > 2 * qGreen(pixel) + 40) ++red;
      }
    }
    EXPECT_GT(red, size * size / 10) << "red pixels";
  }
}

}  // namespace
}  // namespace sealmaker::app
