// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>
#include <QTimer>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "cli/command_line.h"
#include "pdf/pdf_features.h"
#ifdef SEALMAKER_WITH_WINDOW
#include "app/main_window.h"
#include "app/program_icon.h"
#include "app/window_messages.h"
#endif

namespace {

#ifdef SEALMAKER_WITH_WINDOW
constexpr char kNoDisplay[] =
    "sealmaker: the window needs a display, and none can be reached (DISPLAY or "
    "WAYLAND_DISPLAY); the commands run without one: see sealmaker help\n";

bool Set(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

// What Qt says while it connects to the display, held back: when the display cannot be
// reached Qt gives up with a fatal message, and aborts, after warnings about its plugins; the
// window says what is wrong in words and exits instead.
QStringList& HeldMessages() {
  static QStringList held;
  return held;
}

void ExitWithoutDisplay(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtFatalMsg) {
    std::fputs(kNoDisplay, stderr);
    std::_Exit(1);
  }
  HeldMessages() << qFormatLogMessage(type, context, message);
}
#endif

// Without arguments the program is the window; with a file, the window opens it; with a command
// it runs headless.
int RunWindow(int argc, char** argv, const QString& fileToOpen) {
#ifdef SEALMAKER_WITH_WINDOW
  if (!Set("QT_QPA_PLATFORM") && !Set("DISPLAY") && !Set("WAYLAND_DISPLAY")) {
    std::fputs(kNoDisplay, stderr);
    return 1;
  }
  qInstallMessageHandler(ExitWithoutDisplay);
  QApplication app(argc, argv);
  qInstallMessageHandler(nullptr);
  for (const QString& message : HeldMessages())
    std::fputs(message.toLocal8Bit().append('\n').constData(), stderr);
  // The installed desktop entry and icon carry the program's id: the desktop matches the window
  // to them by it.
  QGuiApplication::setDesktopFileName(QStringLiteral(SEALMAKER_APP_ID));
  QApplication::setWindowIcon(sealmaker::app::ProgramIcon());
  sealmaker::app::InstallQtTranslations(QLocale::system());
  sealmaker::app::TFrmCorvelin window;
  window.show();
  // Once the window is up, so that a message about the file has the window under it.
  if (!fileToOpen.isEmpty()) {
    QTimer::singleShot(0, &window, [&window, fileToOpen] { window.OpenFile(fileToOpen); });
  }
  return QApplication::exec();
#else
  (void)argc;
  (void)argv;
  (void)fileToOpen;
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

// The program's arguments after its name, run as a command of the application made for it.
int RunArguments(QTextStream& out, QTextStream& err) {
  QStringList arguments = QCoreApplication::arguments();
  arguments.removeFirst();
  return sealmaker::cli::RunCommand(arguments, out, err);
}

int RunCommand(int argc, char** argv) {
  qInstallMessageHandler(DropRuntimeFolderWarning);
  if (const QString refusal = sealmaker::cli::NonUtf8ArgumentMessage(argc, argv);
      !refusal.isEmpty()) {
    std::fputs(("sealmaker: " + refusal + '\n').toUtf8().constData(), stderr);
    return sealmaker::cli::kExitError;
  }
  QTextStream out(stdout);
  QTextStream err(stderr);
  // The version and the help are text alone: they need neither Qt's platform nor its fonts.
  if (argc == 2 && (std::strcmp(argv[1], "--version") == 0 || std::strcmp(argv[1], "--help") == 0 ||
                    std::strcmp(argv[1], "-h") == 0)) {
    return sealmaker::cli::RunCommand({QString::fromUtf8(argv[1])}, out, err);
  }
  // verify and extend draw nothing: Qt's core alone, no platform and no fonts.
  if (sealmaker::cli::DrawsNothing(QString::fromUtf8(argv[1]))) {
    QCoreApplication app(argc, argv);
    return RunArguments(out, err);
  }
  // A command never shows anything: Qt's offscreen platform, whatever display the session names
  // (one that cannot be reached would make Qt abort).
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  return RunArguments(out, err);
}

#ifdef SEALMAKER_WITH_WINDOW
// The window draws the pages of a document in children of this program.
int RunPagePreview(int argc, char** argv) {
  try {
    return sealmaker::pdf::Pdf().pagePreview(argc, argv).value_or(sealmaker::cli::kExitError);
  } catch (const sealmaker::pdf::PdfUnavailable& error) {
    std::fprintf(stderr, "sealmaker: %s\n", error.what());
    return sealmaker::cli::kExitError;
  }
}
#endif

// One word that is no command is a file, as the desktop passes one (Exec=sealmaker %f): the
// window opens it. One that does not exist is named, unless it has no extension or folder and is
// more likely a mistyped command, which the command line answers with the nearest commands.
std::optional<int> OpenFileGiven(char** argv) {
  const QString first = QFile::decodeName(argv[1]);
  if (sealmaker::cli::NamesCommand(first)) return std::nullopt;
  const QFileInfo file(first);
  if (file.exists()) return RunWindow(1, argv, file.absoluteFilePath());
  if (!first.contains(u'/') && file.suffix().isEmpty()) return std::nullopt;
  std::fputs(("sealmaker: cannot open \"" + first + "\": no such file\n").toUtf8().constData(),
             stderr);
  return sealmaker::cli::kExitError;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef SEALMAKER_WITH_WINDOW
  if (argc > 1 && std::strcmp(argv[1], sealmaker::pdf::kPagePreviewSwitch) == 0) {
    return RunPagePreview(argc, argv);
  }
#endif
  if (argc == 1) return RunWindow(argc, argv, QString());
  if (argc == 2) {
    if (const std::optional<int> status = OpenFileGiven(argv)) return *status;
  }
  return RunCommand(argc, argv);
}
