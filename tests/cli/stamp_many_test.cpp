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

class StampMany : public testing::CommandFixture {
 protected:
  void SetUp() override {
    const QByteArray contract =
        testing::TextPdf({testing::Page(testing::kA4Points, 0, testing::ContractLines(3)),
                          testing::Page(testing::kA4Points, 0, testing::ContractLines(3))});
    for (const char* name : {"alpha.pdf", "beta.PDF", "gamma.pdf"})
      Write(QString::fromUtf8(name), contract);
    Write("broken.pdf", "not a PDF at all\n");
    QDir(dir_.path()).mkdir("out");
  }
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
  ASSERT_EQ(
      Stamp({"alpha.pdf", "broken.pdf", "beta.PDF", "gamma.pdf"}, Path("out/{name}-盖章.pdf")),
      kExitError)
      << err_.toStdString();
  const testing::InkMeasure ink(30);
  for (const char* name : {"alpha", "beta", "gamma"}) {
    SCOPED_TRACE(name);
    const QString output = Path(QStringLiteral("out/%1-盖章.pdf").arg(QString::fromUtf8(name)));
    ASSERT_TRUE(QFile::exists(output));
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
  for (int done = 1; done <= 4; ++done)
    EXPECT_EQ(err_.count(QStringLiteral("sealmaker: %1/4 ").arg(done)), 1) << done;

  // All done, --quiet: nothing said.
  ASSERT_EQ(Stamp({"alpha.pdf", "gamma.pdf"}, Path("out/{name}.pdf"), {"--quiet"}), kExitDone);
  EXPECT_EQ(err_, QString());
  EXPECT_TRUE(QFile::exists(Path("out/alpha.pdf")));
  EXPECT_TRUE(QFile::exists(Path("out/gamma.pdf")));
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
  qunsetenv("SEALMAKER_P12_PASSWORD");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QStringList arguments{"stamp"};
    for (const QString& input : c.inputs)
      arguments << (input == u"-" ? input : Path(input));
    EXPECT_EQ(Run(arguments +
                  QStringList{"--shape", "round", "--page", "1", "--at", "50,50", "-o", c.output} +
                  c.more),
              kExitUsage);
    EXPECT_TRUE(err_.contains(QString::fromUtf8(c.message))) << err_.toStdString();
    EXPECT_EQ(QDir(Path("out")).entryList(QDir::Files), QStringList());
  }
}

}  // namespace
}  // namespace sealmaker::cli
