// SPDX-License-Identifier: GPL-3.0-or-later
// "-" for standard input and output, through the program itself: what reaches standard output must
// be exactly the bytes a file gets, with nothing of Qt's text streams in between.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "support/pdf_fixtures.h"

namespace {

struct ProgramRun {
  int status = -1;  // -1: it crashed or hung
  QByteArray out;
  QString err;
};

class StandardStreams : public ::testing::Test {
 protected:
  // The program run in the test's folder with `input` on its standard input.
  ProgramRun Program(const QStringList& arguments, const QByteArray& input = {}) const {
    QProcess process;
    process.setWorkingDirectory(dir_.path());
    process.start(QStringLiteral(SEALMAKER_BINARY), arguments);
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(60'000)) {
      process.kill();
      process.waitForFinished();
      return {};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), QString::fromUtf8(process.readAllStandardError())};
  }
  QString Path(const QString& name) const { return dir_.filePath(name); }
  QByteArray Read(const QString& name) const {
    QFile file(Path(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  void Write(const QString& name, const QByteArray& bytes) const {
    QFile file(Path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  QTemporaryDir dir_;
};

// Each command writes to standard output the very bytes it writes to a file: --format names the
// format where the name "-" cannot, and a command of one format needs none.
TEST_F(StandardStreams, StandardOutputGetsExactlyTheBytesOfTheFile) {
  const struct {
    QStringList command;
    const char* file;
    QStringList format;  // with -o -
  } cases[] = {
      {{"render", "round", "--set", "color=blue"}, "seal.png", {"--format", "png"}},
      {{"render", "round"}, "seal.gif", {"--format", "gif"}},
      {{"render", "round"}, "seal.bmp", {"--format", "BMP"}},
      {{"render", "round"}, "seal.svg", {"--format", "svg"}},
      {{"render", "square", "--transparent"}, "square.png", {"--format", "png"}},
      {{"template", "round", "--set", "text=澄岫岚垣"}, "seal.tpl", {}},
      {{"template", "square"}, "square.json", {"--format", "json"}},
      {{"patterns", "--color", "green"}, "sheet.png", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const ProgramRun file = Program(c.command + QStringList{"-o", QString::fromUtf8(c.file)});
    ASSERT_EQ(file.status, 0) << file.err.toStdString();
    const ProgramRun standard = Program(c.command + QStringList{"-o", "-"} + c.format);
    ASSERT_EQ(standard.status, 0) << standard.err.toStdString();
    EXPECT_EQ(standard.out, Read(QString::fromUtf8(c.file)));
    EXPECT_TRUE(standard.err.isEmpty()) << standard.err.toStdString();
  }
  // A command that fails puts nothing on standard output.
  const ProgramRun failed =
      Program({"render", "round", "--set", "width-mm=999", "-o", "-", "--format", "png"});
  EXPECT_EQ(failed.status, 1);
  EXPECT_TRUE(failed.out.isEmpty());
}

// qpdf gives each document it writes an /ID of its own, made of the time among other things; the
// rest of the stamped document is the same whichever way it came and went.
QByteArray WithoutId(QByteArray pdf) {
  static const QRegularExpression id(QStringLiteral("/ID \\[<[0-9a-f]*><[0-9a-f]*>\\]"));
  return QString::fromLatin1(pdf).replace(id, QStringLiteral("/ID []")).toLatin1();
}

TEST_F(StandardStreams, StampReadsAndWritesTheDocumentThroughPipes) {
  using namespace sealmaker::testing;
  const QByteArray document = TextPdf({Page(kA4Points, 0, ContractLines(3))});
  Write("in.pdf", document);
  const QStringList seal = {"--shape", "round", "--page", "1", "--at", "60,60"};
  const ProgramRun file = Program(QStringList{"stamp", "in.pdf", "-o", "out.pdf"} + seal);
  ASSERT_EQ(file.status, 0) << file.err.toStdString();
  const ProgramRun piped = Program(QStringList{"stamp", "-", "-o", "-"} + seal, document);
  ASSERT_EQ(piped.status, 0) << piped.err.toStdString();
  EXPECT_TRUE(piped.out.startsWith("%PDF-"));
  EXPECT_EQ(WithoutId(piped.out), WithoutId(Read("out.pdf")));

  const ProgramRun fromInput =
      Program(QStringList{"stamp", "-", "-o", "from-input.pdf"} + seal, document);
  ASSERT_EQ(fromInput.status, 0) << fromInput.err.toStdString();
  EXPECT_EQ(WithoutId(Read("from-input.pdf")), WithoutId(Read("out.pdf")));
  EXPECT_TRUE(fromInput.out.isEmpty());

  const ProgramRun notPdf = Program(QStringList{"stamp", "-", "-o", "-"} + seal, "hello\n");
  EXPECT_EQ(notPdf.status, 1);
  EXPECT_TRUE(notPdf.err.startsWith("sealmaker: standard input is not a readable PDF"))
      << notPdf.err.toStdString();
  EXPECT_TRUE(notPdf.out.isEmpty());
}

TEST_F(StandardStreams, BatchReadsItsRowsFromStandardInput) {
  const QByteArray rows = "seal-name,color\nfinance,red\nhr,blue\n";
  Write("rows.csv", rows);
  ASSERT_TRUE(QDir(dir_.path()).mkdir("file"));
  ASSERT_TRUE(QDir(dir_.path()).mkdir("piped"));
  const ProgramRun file =
      Program({"batch", "round", "--csv", "rows.csv", "-o", "file/{seal-name}.gif"});
  ASSERT_EQ(file.status, 0) << file.err.toStdString();
  const ProgramRun piped =
      Program({"batch", "round", "--csv", "-", "-o", "piped/{seal-name}.gif", "--quiet"}, rows);
  ASSERT_EQ(piped.status, 0) << piped.err.toStdString();
  EXPECT_TRUE(piped.err.isEmpty()) << piped.err.toStdString();
  for (const char* name : {"finance.gif", "hr.gif"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(Read(QStringLiteral("file/%1").arg(name)).isEmpty());
    EXPECT_EQ(Read(QStringLiteral("piped/%1").arg(name)),
              Read(QStringLiteral("file/%1").arg(name)));
  }
}

}  // namespace
