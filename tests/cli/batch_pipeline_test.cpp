// SPDX-License-Identifier: GPL-3.0-or-later
// A batch's rows are drawn by kept worker threads and written by writing threads, and a large CSV
// file is shared among machines by --shard. Neither may change a byte: every file is the one
// `render` writes for its row, every note the one `render` prints, and the shards of any count
// together write each row exactly once.
#include "cli/batch_command.h"

#include "cli/cli_error.h"
#include "cli/command_line.h"
#include "cli/exit_status.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

namespace sealmaker::cli {
namespace {

struct CommandRun {
  int status = -1;
  QString err;
};

CommandRun RunInProcess(const QStringList& arguments) {
  QString out;
  CommandRun run;
  QTextStream outStream(&out);
  QTextStream errStream(&run.err);
  run.status = RunCommand(arguments, outStream, errStream);
  return run;
}

QByteArray Read(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// Rows that differ in what a kept renderer keeps: the size of its working bitmap, the texts and
// their fit (arc-fit notes with --verbose), a character the face lacks (a warning), the colour.
// More rows than any machine has workers, so each worker draws several after one another.
QByteArray VariedRows(int rows) {
  const char* texts[] = {"澄岫岚垣网络科技有限责任公司", "甲乙",
                         "北京某某科技有限公司北京某某科技有限公司", "财务专用章\xF0\x9F\x98\x80",
                         "A"};
  const char* sizes[] = {"40", "42", "38", "45"};
  const char* dpis[] = {"96", "150", "200"};
  QByteArray csv = "seal-name,text,width-mm,dpi,color,text-fit\n";
  for (int row = 0; row < rows; ++row) {
    csv += "seal-" + QByteArray::number(row) + "," + texts[row % 5] + "," + sizes[row % 4] + "," +
           dpis[row % 3] + "," + (row % 2 == 0 ? "red" : "blue") + "," +
           (row % 3 == 1 ? "True" : "False") + "\n";
  }
  return csv;
}

// The lines of `err` that are a row's notes, without their "sealmaker: row N: ".
QStringList NotesOfRow(const QString& err, int row) {
  const QString prefix = QStringLiteral("sealmaker: row %1: ").arg(row);
  QStringList notes;
  for (const QString& line : err.split(u'\n')) {
    if (line.startsWith(prefix)) notes.append(line.mid(prefix.size()));
  }
  return notes;
}

// What render prints, without its "sealmaker: ".
QStringList NotesOfRender(const QString& err) {
  QStringList notes;
  for (const QString& line : err.split(u'\n')) {
    if (line.startsWith(QStringLiteral("sealmaker: "))) notes.append(line.mid(11));
  }
  return notes;
}

TEST(BatchPipeline, KeptWorkersWriteWhatRenderWrites) {
  struct Case {
    const char* extension;
    bool transparent;
  };
  const Case cases[] = {{"png", false}, {"png", true}, {"gif", false}, {"bmp", false}};
  constexpr int kRows = 20;
  const QByteArray csv = VariedRows(kRows);
  const QStringList columns = QString::fromUtf8(csv.left(csv.indexOf('\n'))).split(u',');
  const QList<QByteArray> lines = csv.split('\n');
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.extension) + (c.transparent ? " transparent" : ""));
    QTemporaryDir dir;
    Write(dir.filePath("rows.csv"), csv);
    QStringList batch{"batch",    "round",
                      "--csv",    dir.filePath("rows.csv"),
                      "-o",       dir.filePath(QStringLiteral("{seal-name}.") + c.extension),
                      "--verbose"};
    if (c.transparent) batch << "--transparent";
    const CommandRun made = RunInProcess(batch);
    ASSERT_EQ(made.status, kExitDone) << made.err.toStdString();
    for (int row = 0; row < kRows; ++row) {
      const QStringList values = QString::fromUtf8(lines[row + 1]).split(u',');
      QStringList render{"render", "round", "-o",
                         dir.filePath(QStringLiteral("rendered.") + c.extension), "--verbose"};
      if (c.transparent) render << "--transparent";
      for (int i = 0; i < columns.size(); ++i)
        render << "--set" << columns[i] + u'=' + values[i];
      const CommandRun rendered = RunInProcess(render);
      ASSERT_EQ(rendered.status, kExitDone) << rendered.err.toStdString();
      const QString name = values[0] + u'.' + QLatin1StringView(c.extension);
      EXPECT_EQ(Read(dir.filePath(name)),
                Read(dir.filePath(QStringLiteral("rendered.") + c.extension)))
          << name.toStdString();
      EXPECT_EQ(NotesOfRow(made.err, row + 1), NotesOfRender(rendered.err)) << name.toStdString();
    }
  }
}

// A row whose file an earlier row is still writing waits for that write: the later row is
// refused as the earlier one wrote it, whatever the threads' timing.
TEST(BatchPipeline, ARepeatedNameWaitsForTheWriteBeforeIt) {
  QTemporaryDir dir;
  QByteArray csv = "seal-name,width-mm\n";
  for (int row = 1; row <= 40; ++row)
    csv += (row % 2 == 0 ? "same" : "seal-" + QByteArray::number(row)) + ",40\n";
  Write(dir.filePath("rows.csv"), csv);
  const CommandRun made = RunInProcess(
      {"batch", "round", "--csv", dir.filePath("rows.csv"), "-o", dir.filePath("{seal-name}.png")});
  EXPECT_EQ(made.status, kExitError);
  for (int row = 4; row <= 40; row += 2) {
    EXPECT_TRUE(
        made.err.contains(QStringLiteral("sealmaker: row %1: %2 was already written by row 2\n")
                              .arg(row)
                              .arg(dir.filePath("same.png"))))
        << row;
  }
  EXPECT_EQ(QDir(dir.path()).entryList({"*.png"}, QDir::Files).size(), 21);
}

TEST(BatchPipeline, ShardValues) {
  struct Case {
    const char* value;
    const char* completionIndex;  // nullptr: JOB_COMPLETION_INDEX not set
    int index;                    // -1: refused
    int count;
  };
  const Case cases[] = {
      {"0/1", nullptr, 0, 1},   {"2/3", nullptr, 2, 3},
      {"3", "1", 1, 3},         {"3", "0", 0, 3},
      {"7/8", "2", 7, 8},       {"3/3", nullptr, -1, 0},
      {"0/0", nullptr, -1, 0},  {"-1/3", nullptr, -1, 0},
      {"1/", nullptr, -1, 0},   {"/3", nullptr, -1, 0},
      {"a/3", nullptr, -1, 0},  {"1/3/4", nullptr, -1, 0},
      {" 1/3", nullptr, -1, 0}, {"+1/3", nullptr, -1, 0},
      {"3", nullptr, -1, 0},    {"3", "3", -1, 0},
      {"3", "", -1, 0},         {"3", "x", -1, 0},
      {"0", "0", -1, 0},        {"1/99999999999", nullptr, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value) + " index " +
                 (c.completionIndex ? c.completionIndex : "unset"));
    const QString index =
        c.completionIndex == nullptr ? QString() : QString::fromLatin1(c.completionIndex);
    if (c.index < 0) {
      EXPECT_THROW(ParseShard(QString::fromLatin1(c.value), index), UsageError);
    } else {
      const BatchShard shard = ParseShard(QString::fromLatin1(c.value), index);
      EXPECT_EQ(shard.index, c.index);
      EXPECT_EQ(shard.count, c.count);
    }
  }
}

// The program run once per shard, as the pods of a Kubernetes Indexed Job run it: for each count
// the shards together write every row once, each row's file what the batch without shards
// writes.
TEST(BatchPipeline, ShardsTogetherWriteEveryRowOnce) {
  QTemporaryDir dir;
  constexpr int kRows = 11;
  QByteArray csv = "seal-name,text\n";
  for (int row = 1; row <= kRows; ++row)
    csv += "seal-" + QByteArray::number(row) + ",印" + QByteArray::number(row) + "\n";
  Write(dir.filePath("rows.csv"), csv);
  ASSERT_TRUE(QDir(dir.path()).mkdir("whole"));
  ASSERT_EQ(RunInProcess({"batch", "round", "--csv", dir.filePath("rows.csv"), "-o",
                          dir.filePath("whole/{seal-name}.png"), "--quiet"})
                .status,
            kExitDone);
  for (const int count : {1, 2, 3, 5, 11, 13}) {
    SCOPED_TRACE(count);
    const QString folder = QStringLiteral("shards-%1").arg(count);
    ASSERT_TRUE(QDir(dir.path()).mkdir(folder));
    QStringList seen;
    for (int index = 0; index < count; ++index) {
      const QString part = QStringLiteral("%1/part-%2").arg(folder).arg(index);
      ASSERT_TRUE(QDir(dir.path()).mkpath(part));
      QProcess process;
      QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
      environment.insert("JOB_COMPLETION_INDEX", QString::number(index));
      environment.insert("QT_QPA_PLATFORM", "offscreen");
      process.setProcessEnvironment(environment);
      // Half the shards name theirs, the others take it from the job's index.
      const QString shard =
          index % 2 == 0 ? QString::number(count) : QStringLiteral("%1/%2").arg(index).arg(count);
      process.start(QStringLiteral(SEALMAKER_BINARY),
                    {"batch", "round", "--csv", dir.filePath("rows.csv"), "-o",
                     dir.filePath(part + "/{seal-name}.png"), "--shard", shard});
      ASSERT_TRUE(process.waitForFinished(60000));
      const QString err = QString::fromUtf8(process.readAllStandardError());
      ASSERT_EQ(process.exitCode(), kExitDone) << err.toStdString();
      const QStringList files = QDir(dir.filePath(part)).entryList(QDir::Files, QDir::Name);
      for (const QString& file : files) {
        const int row = file.mid(5, file.size() - 9).toInt();
        EXPECT_EQ(ShardOfRow(row, count), index) << file.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("[%1/%2] ").arg(row).arg(kRows)));
        EXPECT_EQ(Read(dir.filePath(part + u'/' + file)), Read(dir.filePath("whole/" + file)));
      }
      seen += files;
    }
    seen.sort();
    QStringList all = QDir(dir.filePath("whole")).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(seen, all);
    EXPECT_EQ(all.size(), kRows);
  }
}

// Two rows of different shards that name one file: the later row's shard refuses it, so that
// two machines never write one file.
TEST(BatchPipeline, ANameOfAnotherShardsRowIsRefused) {
  QTemporaryDir dir;
  Write(dir.filePath("rows.csv"), "seal-name\na\na\nb\nc\n");
  const CommandRun first = RunInProcess({"batch", "round", "--csv", dir.filePath("rows.csv"), "-o",
                                         dir.filePath("{seal-name}.gif"), "--shard", "0/2"});
  EXPECT_EQ(first.status, kExitDone) << first.err.toStdString();
  const CommandRun second = RunInProcess({"batch", "round", "--csv", dir.filePath("rows.csv"), "-o",
                                          dir.filePath("{seal-name}.gif"), "--shard", "1/2"});
  EXPECT_EQ(second.status, kExitError);
  EXPECT_TRUE(second.err.contains(
      QStringLiteral("sealmaker: row 2: %1 is also the name of row 1, which shard 0/2 writes")
          .arg(dir.filePath("a.gif"))))
      << second.err.toStdString();
  EXPECT_TRUE(second.err.contains(QStringLiteral("[4/4] ")));
}

}  // namespace
}  // namespace sealmaker::cli
