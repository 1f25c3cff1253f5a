#include <QGuiApplication>
#include <QTextStream>
#include <cstdio>
#include <cstdlib>

#include "cli/command_line.h"

int main(int argc, char** argv) {
  // A command runs without a display: Qt's offscreen platform unless one is set or available.
  if (argc > 1 && std::getenv("QT_QPA_PLATFORM") == nullptr && std::getenv("DISPLAY") == nullptr &&
      std::getenv("WAYLAND_DISPLAY") == nullptr) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  QGuiApplication app(argc, argv);
  QTextStream out(stdout);
  QTextStream err(stderr);
  QStringList arguments = QGuiApplication::arguments();
  arguments.removeFirst();
  return sealmaker::cli::RunCommand(arguments, out, err);
}
