// SPDX-License-Identifier: GPL-3.0-or-later
// stamp over several documents at once: each to its own output by -o's {name}, a failure named
// and the others done all the same.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "cli/command_line.h"
#include "support/command_fixture.h"
#include "support/ink_measure.h"
#include "support/pdf_fixtures.h"

namespace sealmaker::cli {
namespace {

// Runs the stamp command on several documents in one call and judges it by exit status, error
// output, the files that exist and where seal ink lies on their rendered pages. SetUp fills the
// fixture's directory, Stamp or a direct Run executes the command, and the tests then read err_
// and the output files. err_ holds only the latest run's text, so it has to be checked before the
// next run. The tests cover a batch with one failing document, a jobs file whose rows override the
// command's options, and output names refused before anything is written.
class StampMany : public testing::CommandFixture {
 protected:
  void SetUp() override {
    // Two pages, so that a seal asked for on the last page leaves the first one free of ink to
    // compare with.
    const QByteArray contract =
        testing::TextPdf({testing::Page(testing::kA4Points, 0, testing::ContractLines(3)),
                          testing::Page(testing::kA4Points, 0, testing::ContractLines(3))});
    // The upper-case suffix of beta.PDF checks that {name} drops the suffix in either case.
    for (const char* name : {"alpha.pdf", "beta.PDF", "gamma.pdf"})
      Write(QString::fromUtf8(name), contract);
    Write("broken.pdf", "not a PDF at all\n");
    // A directory apart from the inputs: {name}.pdf written here meets no input, and a listing of
    // it shows outputs alone.
    QDir(dir_.path()).mkdir("out");
  }
  // Inputs are bare names placed in the fixture's directory here, while output is passed on as it
  // stands, so callers wrap it in Path themselves.
  int Stamp(const QStringList& inputs, const QString& output, const QStringList& more = {}) {
    QStringList arguments{"stamp"};
    for (const QString& input : inputs)
      arguments << Path(input);
    return Run(arguments +
               QStringList{"--shape", "round", "--page", "last", "--at", "100,100", "-o", output} +
               more);
  }
};

TEST_F(StampMany, EachDocumentToItsOwnOutputAndAFailureNamed) {
  // One failure makes the whole run end in kExitError though three documents are written. The
  // broken one stands second, so the two after it show that the work goes on.
  ASSERT_EQ(
      Stamp({"alpha.pdf", "broken.pdf", "beta.PDF", "gamma.pdf"}, Path("out/{name}-盖章.pdf")),
      kExitError)
      << err_.toStdString();
  // 30 dots per inch is enough where the only question is whether a page has ink.
  const testing::InkMeasure ink(30);
  for (const char* name : {"alpha", "beta", "gamma"}) {
    SCOPED_TRACE(name);
    const QString output = Path(QStringLiteral("out/%1-盖章.pdf").arg(QString::fromUtf8(name)));
    ASSERT_TRUE(QFile::exists(output));
    // Renders count pages from 0. The contract's own text lines do not count as ink, or this page
    // would not come out empty.
    EXPECT_TRUE(ink.InkBoxMm(ink.Poppler(output, 0)).isEmpty());
    EXPECT_FALSE(ink.InkBoxMm(ink.Poppler(output, 1)).isEmpty());
    // A progress line for each, counted in the order they finish.
    EXPECT_TRUE(err_.contains(QRegularExpression(
        QStringLiteral("sealmaker: [1-4]/4 %1\\.(pdf|PDF) → .*out/%1-盖章\\.pdf\n")
            .arg(QString::fromUtf8(name)))))
        << err_.toStdString();
  }
  EXPECT_FALSE(QFile::exists(Path("out/broken-盖章.pdf")));
  EXPECT_TRUE(err_.contains(QRegularExpression(QStringLiteral(
      "sealmaker: [1-4]/4 broken\\.pdf failed: broken\\.pdf is not a readable PDF"))))
      << err_.toStdString();
  EXPECT_TRUE(err_.endsWith("sealmaker: 1 of 4 documents were not stamped\n"))
      << err_.toStdString();
  // Each count appears exactly once, so the failed document takes a number too. The closing "1 of
  // 4" line has no slash and does not match.
  for (int done = 1; done <= 4; ++done)
    EXPECT_EQ(err_.count(QStringLiteral("sealmaker: %1/4 ").arg(done)), 1) << done;

  // All done, --quiet: nothing said.
  ASSERT_EQ(Stamp({"alpha.pdf", "gamma.pdf"}, Path("out/{name}.pdf"), {"--quiet"}), kExitDone);
  EXPECT_EQ(err_, QString());
  EXPECT_TRUE(QFile::exists(Path("out/alpha.pdf")));
  EXPECT_TRUE(QFile::exists(Path("out/gamma.pdf")));
  // One document, as a glob may find, is named by the pattern as each of many would be.
  ASSERT_EQ(Stamp({"beta.PDF"}, Path("out/{name}-one.pdf")), kExitDone) << err_.toStdString();
  EXPECT_TRUE(QFile::exists(Path("out/beta-one.pdf")));
}

// A jobs file gives each document its output, seal and place, or leaves them to the command.
TEST_F(StampMany, AJobsFileGivesEachDocumentWhatItNeeds) {
  const QString ellipse = QStringLiteral(SEALMAKER_PRESETS_DIR "/ellipse-45x30mm.tpl");
  // An empty field falls back to the command's option. The place 50,60 is quoted because its comma
  // would otherwise split it into two fields.
  Write("jobs.csv", QStringLiteral("input,output,seal,page,at,at-text\r\n"
                                   "%1,%2,,1,\"50,60\",\r\n"
                                   "%3,,,,,Clause 2\r\n"
                                   "%4,%5,%6,,,\r\n")
                        .arg(Path("alpha.pdf"), Path("out/a.pdf"), Path("gamma.pdf"),
                             Path("beta.PDF"), Path("out/b.pdf"), ellipse)
                        .toUtf8());
  ASSERT_EQ(Run({"stamp", "--jobs", Path("jobs.csv"), "--shape", "round", "--page", "last", "--at",
                 "100,100", "-o", Path("out/{name}-jobs.pdf")}),
            kExitDone)
      << err_.toStdString();
  // At 100 dots per inch a pixel is about 0.25 mm, fine enough for the 0.5 mm tolerances below.
  const testing::InkMeasure ink(100);
  // The row's own page and place.
  const QRectF a = ink.InkBoxMm(ink.Poppler(Path("out/a.pdf"), 0));
  EXPECT_NEAR(a.center().x(), 50, 0.5);
  EXPECT_NEAR(a.center().y(), 60, 0.5);
  // The row's page 1 replaces the command's --page last and is not added to it.
  EXPECT_TRUE(ink.InkBoxMm(ink.Poppler(Path("out/a.pdf"), 1)).isEmpty());
  // The row's text, on the first page where it stands; the output by the command's pattern.
  EXPECT_FALSE(ink.InkBoxMm(ink.Poppler(Path("out/gamma-jobs.pdf"), 0)).isEmpty());
  // Both pages carry the same lines, so a search held to the command's --page last would have put
  // the seal here.
  EXPECT_TRUE(ink.InkBoxMm(ink.Poppler(Path("out/gamma-jobs.pdf"), 1)).isEmpty());
  // The row's seal at the command's place.
  const QRectF b = ink.InkBoxMm(ink.Poppler(Path("out/b.pdf"), 1));
  EXPECT_NEAR(b.center().x(), 100, 0.5);
  // 45 by 30 mm is the ellipse preset's size, so the row's seal has replaced the command's --shape
  // round.
  EXPECT_NEAR(b.width(), 45, 1);
  EXPECT_NEAR(b.height(), 30, 1);
  EXPECT_EQ(err_.count(" → "), 3) << err_.toStdString();

  struct Case {
    const char* name;
    QByteArray jobs;
    const char* message;
  };
  // Row numbers in the messages count the row of column names as row 1, so the first document is
  // row 2.
  const Case cases[] = {
      {"no rows", "input,output\n", "the jobs file needs a first row of column names"},
      {"no input column", "output\nout/x.pdf\n", "the jobs file needs a first row"},
      {"unknown column", "input,colour\nalpha.pdf,red\n",
       "the jobs file's first row names \"colour\", which is none of input, output, seal, page, "
       "at, at-text, match, offset"},
      {"a short row", "input,page\nalpha.pdf\n",
       "the jobs file's row 2: 1 fields where the first row has 2"},
      {"a row's page", "input,page,at\nalpha.pdf,first,\"5,5\"\n",
       "the jobs file's row 2: --page takes page numbers from 1, not \"first\""},
      {"a row's place twice", "input,at,at-text\nalpha.pdf,\"5,5\",Clause\n",
       "the jobs file's row 2: --at and --at-text are two ways to place the seal; give one"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write("bad.csv", c.jobs);
    // The command's own options are complete, which leaves the jobs file as the only reason for
    // refusal.
    EXPECT_EQ(Run({"stamp", "--jobs", Path("bad.csv"), "--shape", "round", "--page", "1", "--at",
                   "5,5", "-o", Path("out/{name}-bad.pdf")}),
              kExitUsage);
    EXPECT_TRUE(err_.contains(QString::fromUtf8(c.message))) << err_.toStdString();
  }
  EXPECT_EQ(Run({"stamp", "--jobs", Path("jobs.csv"), Path("alpha.pdf"), "--shape", "round",
                 "--page", "1", "--at", "5,5", "-o", Path("out/{name}.pdf")}),
            kExitUsage);
  EXPECT_TRUE(err_.contains("--jobs lists the documents; give no IN.pdf beside it"));
}

// The outputs are checked against each other and the inputs before any document is stamped.
TEST_F(StampMany, RefusesOutputsThatWouldMeetBeforeStampingAny) {
  struct Case {
    const char* name;
    QStringList inputs;
    QString output;
    QStringList more;
    const char* message;
  };
  // Repeats are caught when they are not neighbours, as with alpha.pdf first and third, and when
  // two spellings lead to one file, as with out/../beta.PDF.
  const Case cases[] = {
      {"no {name}",
       {"alpha.pdf", "gamma.pdf"},
       Path("out/x.pdf"),
       {},
       "several documents need an output name with {name} in it, as -o "
       "'stamped/{name}-盖章.pdf'"},
      {"one document twice",
       {"alpha.pdf", "gamma.pdf", "alpha.pdf"},
       Path("out/{name}.pdf"),
       {},
       "alpha.pdf would both be written to"},
      {"two names one output",
       {"beta.PDF", "out/../beta.PDF"},
       Path("out/{name}.pdf"),
       {},
       "would both be written to"},
      {"over an input", {"alpha.pdf", "gamma.pdf"}, Path("{name}.pdf"), {}, "would be written to"},
      {"standard input among them",
       {"alpha.pdf", "-"},
       Path("out/{name}.pdf"),
       {},
       "several documents are read from files and written to files, not standard input or "
       "output"},
      {"signing with a prompt",
       {"alpha.pdf", "gamma.pdf"},
       Path("out/{name}.pdf"),
       {"--sign", "id.p12"},
       "signing several documents needs the password from --sign-password-file or "
       "SEALMAKER_P12_PASSWORD, not a prompt for each"},
  };
  // A password set in the environment of whoever runs the tests would stand in for the prompt, and
  // the signing case would no longer be refused.
  qunsetenv("SEALMAKER_P12_PASSWORD");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QStringList arguments{"stamp"};
    // Path would turn the dash into a file name, and it would no longer mean standard input.
    for (const QString& input : c.inputs)
      arguments << (input == u"-" ? input : Path(input));
    EXPECT_EQ(Run(arguments +
                  QStringList{"--shape", "round", "--page", "1", "--at", "50,50", "-o", c.output} +
                  c.more),
              kExitUsage);
    EXPECT_TRUE(err_.contains(QString::fromUtf8(c.message))) << err_.toStdString();
    // Every run in this test is a refusal, so the directory has to stay empty from the first case
    // to the last.
    EXPECT_EQ(QDir(Path("out")).entryList(QDir::Files), QStringList());
  }
}

}  // namespace
}  // namespace sealmaker::cli
