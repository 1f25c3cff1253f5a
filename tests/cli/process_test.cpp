// SPDX-License-Identifier: GPL-3.0-or-later
// The program as a process, in the environments it meets: sessions with a display that cannot be
// reached, or none.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

struct Outcome {
  int status = -1;  // -1: it crashed or hung
  QString err;
};

// Runs the program with `arguments`, its environment changed by `environment` ("NAME=VALUE",
// or "NAME" to remove it).
Outcome RunProgram(const QStringList& arguments, const QStringList& environment,
                   const QString& folder) {
  QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
  variables.remove(QStringLiteral("QT_QPA_PLATFORM"));
  for (const QString& change : environment) {
    const qsizetype equals = change.indexOf('=');
    if (equals < 0) {
      variables.remove(change);
    } else {
      variables.insert(change.left(equals), change.mid(equals + 1));
    }
  }
  QProcess process;
  process.setProcessEnvironment(variables);
  process.setWorkingDirectory(folder);
  process.start(QStringLiteral(SEALMAKER_BINARY), arguments);
  if (!process.waitForFinished(60'000)) {
    process.kill();
    process.waitForFinished();
    return {};
  }
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          QString::fromUtf8(process.readAllStandardError())};
}

TEST(Display, CommandsNeverNeedOneAndTheWindowSaysWhenItHasNone) {
  QTemporaryDir folder;
  struct Case {
    const char* name;
    QStringList environment;
  };
  const Case sessions[] = {
      {"no display at all", {"DISPLAY", "WAYLAND_DISPLAY"}},
      {"an empty DISPLAY", {"DISPLAY=", "WAYLAND_DISPLAY"}},
      {"a display that is not there", {"DISPLAY=:4711", "WAYLAND_DISPLAY"}},
      {"a Wayland display that is not there", {"DISPLAY", "WAYLAND_DISPLAY=wayland-4711"}},
  };
  for (const Case& session : sessions) {
    SCOPED_TRACE(session.name);
    EXPECT_EQ(RunProgram({"--version"}, session.environment, folder.path()).status, 0);
    const Outcome render =
        RunProgram({"render", "round", "-o", "seal.png"}, session.environment, folder.path());
    EXPECT_EQ(render.status, 0) << render.err.toStdString();
    // The window has nothing to show on: it says so and exits with 1, never aborts.
    const Outcome window = RunProgram({}, session.environment, folder.path());
    EXPECT_EQ(window.status, 1);
    EXPECT_TRUE(window.err.startsWith("sealmaker: the window needs a display"))
        << window.err.toStdString();
  }
}

// One word that is no command is a file for the window (the desktop's Exec=sealmaker %f): with no
// display the window says so, which shows the file went to it and not to the command line.
TEST(Display, AFileGivenGoesToTheWindowAndAMissingOneIsNamed) {
  QTemporaryDir folder;
  QFile template_(folder.filePath(QStringLiteral("seal.tpl")));
  ASSERT_TRUE(template_.open(QIODevice::WriteOnly));
  template_.close();
  const QStringList noDisplay{"DISPLAY", "WAYLAND_DISPLAY"};
  const struct {
    const char* argument;
    int status;
    const char* err;
  } cases[] = {
      {"seal.tpl", 1, "sealmaker: the window needs a display"},
      {".", 1, "sealmaker: the window needs a display"},
      {"missing.pdf", 1, "sealmaker: cannot open \"missing.pdf\": no such file\n"},
      {"no/such/folder", 1, "sealmaker: cannot open \"no/such/folder\": no such file\n"},
      {"rendr", 2, "sealmaker: unknown command \"rendr\"; did you mean render?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argument);
    const Outcome outcome = RunProgram({QString::fromUtf8(c.argument)}, noDisplay, folder.path());
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_TRUE(outcome.err.startsWith(QString::fromUtf8(c.err))) << outcome.err.toStdString();
  }
}

// The program copied without its PDF modules: the commands that need one say which is missing and
// fail; the others do not miss them. verify and extend have a module of their own, without Poppler.
TEST(Display, WithoutThePdfModulesOnlyStampVerifyAndExtendFail) {
  QTemporaryDir folder;
  const QString program = folder.filePath(QStringLiteral("sealmaker"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(SEALMAKER_BINARY), program));
  const struct {
    QStringList arguments;
    int status;
    const char* missing;  // the module the message names, or nothing
  } cases[] = {
      {{"render", "round", "-o", "seal.png"}, 0, nullptr},
      {{"stamp", "in.pdf", "--shape", "round", "--page", "1", "--at", "50,50", "-o", "out.pdf"},
       1,
       "sealmaker_pdf.so is missing or broken"},
      {{"verify", "in.pdf"}, 1, "sealmaker_verify.so is missing or broken"},
      {{"extend", "in.pdf", "--level", "B-LT", "-o", "out.pdf"},
       1,
       "sealmaker_verify.so is missing or broken"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(u' ').toStdString());
    QProcess process;
    process.setWorkingDirectory(folder.path());
    process.start(program, c.arguments);
    ASSERT_TRUE(process.waitForFinished(60'000));
    EXPECT_EQ(process.exitCode(), c.status);
    const QString err = QString::fromUtf8(process.readAllStandardError());
    if (c.missing == nullptr) {
      EXPECT_FALSE(err.contains(QStringLiteral("is missing or broken"))) << err.toStdString();
    } else {
      EXPECT_TRUE(err.contains(QString::fromUtf8(c.missing))) << err.toStdString();
    }
  }
}

// verify and extend run on Qt's core alone, from the module without Poppler: their usage errors
// and their refusals still reach the command line's own messages and statuses across the module.
TEST(Display, VerifyAndExtendAnswerFromTheirModule) {
  QTemporaryDir folder;
  const struct {
    QStringList arguments;
    int status;
    const char* err;
  } cases[] = {
      {{"verify"}, 2, "sealmaker: "},
      {{"verify", "missing.pdf"}, 1, "sealmaker: "},
      {{"extend", "missing.pdf", "--level", "B-LT", "-o", "out.pdf"}, 1, "sealmaker: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(u' ').toStdString());
    QProcess process;
    process.setWorkingDirectory(folder.path());
    process.start(QStringLiteral(SEALMAKER_BINARY), c.arguments);
    ASSERT_TRUE(process.waitForFinished(60'000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), c.status);
    const QString err = QString::fromUtf8(process.readAllStandardError());
    EXPECT_TRUE(err.startsWith(QString::fromUtf8(c.err))) << err.toStdString();
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("out.pdf"))));
  }
}

}  // namespace
