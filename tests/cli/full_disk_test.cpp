// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the sealmaker program itself where the test needs what only a process has: a full file
// system (a small tmpfs in a private mount namespace) or arguments that are not UTF-8.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

struct ProcessRun {
  int status = -1;
  QString out;
  QString err;
};

ProcessRun RunProcess(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished(120'000);
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          QString::fromUtf8(process.readAllStandardOutput()),
          QString::fromUtf8(process.readAllStandardError())};
}

// A shell script run in a private mount namespace, where $1 is the folder that holds a full
// 64 KB tmpfs, $2 the program and $3 this test's own folder. Before the script runs, the tmpfs
// holds "$1/OLD" with the text "old" and a file that fills the rest.
ProcessRun RunOnFullDisk(const QString& folder, const QString& old, const QString& script) {
  const QString setUp = QStringLiteral(
                            "mount -t tmpfs -o size=64k tmpfs \"$1\" || exit 77\n"
                            "printf old > \"$1/%1\"\n"
                            "yes > \"$1/fill\" 2>/dev/null\n")
                            .arg(old);
  return RunProcess("unshare", {"-m", "sh", "-c", setUp + script, "sh", folder,
                                QStringLiteral(SEALMAKER_BINARY), QFileInfo(folder).path()});
}

class FullDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QDir(dir_.path()).mkdir("disk"));
    const ProcessRun probe = RunProcess(
        "unshare", {"-m", "sh", "-c", "mount -t tmpfs -o size=64k tmpfs \"$1\"", "sh", Disk()});
    if (probe.status != 0) {
      GTEST_SKIP() << "no private mount namespace here (unshare -m refused): "
                   << probe.err.toStdString()
                   << "; the writer's own test fails the device under it instead";
    }
  }
  QString Disk() const { return dir_.filePath("disk"); }

  QTemporaryDir dir_;
};

// On a full file system every command fails with the cause, keeps the old file as it was and
// leaves no temporary file; a batch reports the row, not progress.
TEST_F(FullDisk, EveryWriteFailsWithTheCauseAndKeepsTheOldFile) {
  QFile csv(dir_.filePath("rows.csv"));
  ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
  csv.write("TntEdit1\nseal\n");
  csv.close();
  QFile gif(dir_.filePath("in.gif"));
  ASSERT_TRUE(gif.open(QIODevice::WriteOnly));
  gif.write(
      QByteArray::fromHex("47494638396101000100800000ffffff0000002c00000000010001000002024401"
                          "003b"));
  gif.close();

  struct Case {
    const char* output;
    const char* arguments;  // after the program, in the shell's words
  };
  const Case cases[] = {
      {"seal.png", "render round -o \"$1/seal.png\""},
      {"seal.gif", "render round -o \"$1/seal.gif\""},
      {"seal.bmp", "render round -o \"$1/seal.bmp\""},
      {"seal.svg", "render round -o \"$1/seal.svg\""},
      {"square.png", "render square -o \"$1/square.png\""},
      {"seal.tpl", "template round -o \"$1/seal.tpl\""},
      {"out.png", "convert \"$3/in.gif\" \"$1/out.png\""},
      {"seal.png", "batch round --csv \"$3/rows.csv\" -o \"$1/{TntEdit1}.png\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const ProcessRun run =
        RunOnFullDisk(Disk(), QString::fromUtf8(c.output),
                      QStringLiteral("\"$2\" %1\necho \"status $?\"\nls -A \"$1\"\ncat \"$1/%2\"\n")
                          .arg(QString::fromUtf8(c.arguments), QString::fromUtf8(c.output)));
    ASSERT_NE(run.status, 77) << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("status 1\n"))) << run.out.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("No space left on device")))
        << run.err.toStdString();
    EXPECT_FALSE(run.err.contains(u'[')) << "progress for a file not written";
    // Only the old file and the filler: no temporary file, and the old bytes unchanged.
    EXPECT_TRUE(
        run.out.endsWith(QStringLiteral("\n%1\nfill\nold").arg(QString::fromUtf8(c.output))) ||
        run.out.endsWith(QStringLiteral("\nfill\n%1\nold").arg(QString::fromUtf8(c.output))))
        << run.out.toStdString();
  }
}

// A name whose bytes are not UTF-8 (a legacy GBK name) is refused, and nothing is written under
// another name.
TEST(NonUtf8Names, AreRefusedAndNothingIsWritten) {
  QTemporaryDir dir;
  const ProcessRun run =
      RunProcess("sh", {"-c", "cd \"$2\" && \"$1\" render round -o \"$(printf 'bad\\377.png')\"",
                        "sh", QStringLiteral(SEALMAKER_BINARY), dir.path()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err.toStdString(),
            "sealmaker: the argument \"bad\\xFF.png\" is not UTF-8 text; file names and values "
            "must be UTF-8\n");
  EXPECT_TRUE(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

}  // namespace
