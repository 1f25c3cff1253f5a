#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QTextStream>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "cli/command_line.h"
#ifdef SEALMAKER_WITH_WINDOW
#include "app/main_window.h"
#include "app/page_preview.h"
#include "app/window_messages.h"
#endif

namespace {

// Without arguments the program is the window; with a command it runs headless.
int RunWindow(int argc, char** argv) {
#ifdef SEALMAKER_WITH_WINDOW
  QApplication app(argc, argv);
  // The installed desktop entry and icon carry the program's id: the desktop matches the window
  // to them by it.
  QGuiApplication::setDesktopFileName(QStringLiteral(SEALMAKER_APP_ID));
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(SEALMAKER_APP_ID)));
  sealmaker::app::InstallQtTranslations(QLocale::system());
  sealmaker::app::TFrmCorvelin window;
  window.show();
  return QApplication::exec();
#else
  (void)argc;
  (void)argv;
  std::fputs("sealmaker: this build has no window; see sealmaker render --help\n", stderr);
  return 2;
#endif
}

// Qt warns on standard error when the session has no runtime folder, as under sudo or in CI;
// the command line's standard error is for its own messages, so that one warning is dropped.
void DropRuntimeFolderWarning(QtMsgType type, const QMessageLogContext& context,
                              const QString& message) {
  if (type == QtWarningMsg && message.startsWith(u"QStandardPaths: XDG_RUNTIME_DIR")) return;
  std::fputs(qFormatLogMessage(type, context, message).toLocal8Bit().append('\n').constData(),
             stderr);
}

int RunCommand(int argc, char** argv) {
  qInstallMessageHandler(DropRuntimeFolderWarning);
  if (const QString refusal = sealmaker::cli::NonUtf8ArgumentMessage(argc, argv);
      !refusal.isEmpty()) {
    std::fputs(("sealmaker: " + refusal + '\n').toUtf8().constData(), stderr);
    return sealmaker::cli::kExitError;
  }
  // A command runs without a display: Qt's offscreen platform unless one is set or available.
  if (std::getenv("QT_QPA_PLATFORM") == nullptr && std::getenv("DISPLAY") == nullptr &&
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

}  // namespace

int main(int argc, char** argv) {
#ifdef SEALMAKER_WITH_WINDOW
  // The window draws the pages of a document in children of this program.
  if (const std::optional<int> status = sealmaker::app::RunPagePreviewIfAsked(argc, argv)) {
    return *status;
  }
#endif
  return argc > 1 ? RunCommand(argc, argv) : RunWindow(argc, argv);
}
