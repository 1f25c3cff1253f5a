// SPDX-License-Identifier: GPL-3.0-or-later
// Where stamp puts the seal when the document says where: by the text of its pages (--at-text),
// by page lists, and by the cross-page options. The documents have a real text layer (Qt's PDF
// writer, tests/support/written_pdf.h) and the seals are measured where Poppler and MuPDF draw
// their ink.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <vector>

#include "cli/command_line.h"
#include "pdf/keyword_finder.h"
#include "support/command_fixture.h"
#include "support/ink_measure.h"
#include "support/pdf_fixtures.h"
#include "support/written_pdf.h"

namespace sealmaker::cli {
namespace {

using testing::WrittenPage;
using testing::WrittenPdf;
using testing::WrittenRun;

const QStringList kFortyMillimetreSeal = {"--shape",      "round", "--set",
                                          "SpinEdit4=40", "--set", "SpinEdit5=40"};

// The advance of a full-width character at the writer's size, in millimetres: one em.
constexpr double kEmMm = testing::kWrittenFontPoints * testing::kMmPerPoint;

// A contract of four pages: the parties' places on the first, a turned page of the kind a table
// is printed on, a scan, and a last page where the first party seals again.
WrittenPdf Contract() {
  WrittenPage first;
  first.runs = {
      {QStringLiteral("甲方（盖章）："), {30, 200}},
      // Set in two runs, as an editor does when the text was typed in two goes.
      {QStringLiteral("乙方（公"), {120, 200}},
      {QStringLiteral("章）"), {120 + 4 * kEmMm, 200}},
      // Broken over two lines, a space before the break.
      {QStringLiteral("丙方 （盖"), {40, 250}},
      {QStringLiteral("章）"), {40, 258}},
  };
  WrittenPage turned;
  turned.rotate = 90;
  turned.runs = {{QStringLiteral("（盖章处）"), {60, 100}}};
  WrittenPage scan;
  scan.scanned = true;
  WrittenPage last;
  last.runs = {{QStringLiteral("甲方（盖章）："), {50, 250}}};
  return WrittenPdf({first, turned, scan, last});
}

class StampPlacement : public testing::CommandFixture {
 protected:
  int Stamp(const QStringList& arguments) {
    return Run(QStringList{"stamp", Path("contract.pdf")} + kFortyMillimetreSeal + arguments +
               QStringList{"-o", Path("out.pdf")});
  }
  testing::InkMeasure ink_;
};

TEST_F(StampPlacement, TheSealGoesOnTheTextItNames) {
  const WrittenPdf contract = Contract();
  Write("contract.pdf", contract.Bytes());
  struct Place {
    int page;  // from 0
    QPointF centreMm;
  };
  struct Case {
    const char* name;
    QStringList arguments;
    std::vector<Place> places;
  };
  const QRectF partyA = contract.BoxMm(0, 0);
  const Case cases[] = {
      {"half-width brackets and colon for full-width ones",
       {"--at-text", "甲方(盖章):"},
       {{0, partyA.center()}}},
      {"a part of a run", {"--at-text", "（盖章）"}, {{0, contract.BoxMm(0, 0, 2, 4).center()}}},
      {"split across two runs",
       {"--at-text", "乙方（公章）"},
       {{0, contract.BoxMm(0, 1).united(contract.BoxMm(0, 2)).center()}}},
      {"broken over two lines",
       {"--at-text", "丙方（盖章）"},
       {{0, contract.BoxMm(0, 3).united(contract.BoxMm(0, 4)).center()}}},
      {"a turned page, with an offset",
       {"--at-text", "（盖章处）", "--offset", "10,-5"},
       {{1, contract.BoxMm(1, 0).center() + QPointF(10, -5)}}},
      {"the last",
       {"--at-text", "甲方（盖章）：", "--match", "last"},
       {{3, contract.BoxMm(3, 0).center()}}},
      {"the second",
       {"--at-text", "甲方（盖章）", "--match", "2"},
       {{3, contract.BoxMm(3, 0, 0, 6).center()}}},
      {"all",
       {"--at-text", "甲方（盖章）：", "--match", "all"},
       {{0, partyA.center()}, {3, contract.BoxMm(3, 0).center()}}},
      {"only the pages named",
       {"--at-text", "甲方（盖章）：", "--page", "2-last"},
       {{3, contract.BoxMm(3, 0).center()}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Stamp(c.arguments), kExitDone) << err_.toStdString();
    for (int page = 0; page < 4; ++page) {
      SCOPED_TRACE(page);
      const auto place = std::find_if(std::begin(c.places), std::end(c.places),
                                      [page](const Place& p) { return p.page == page; });
      for (const QImage& render : {ink_.Poppler(Path("out.pdf"), page),
                                   ink_.MuPdf(Path("out.pdf"), page, Path("page.png"))}) {
        ASSERT_FALSE(render.isNull());
        const QRectF box = ink_.InkBoxMm(render);
        if (place == std::end(c.places)) {
          EXPECT_TRUE(box.isEmpty());
          continue;
        }
        EXPECT_NEAR(box.width(), 40, 0.5);
        EXPECT_NEAR(box.center().x(), place->centreMm.x(), 0.5);
        EXPECT_NEAR(box.center().y(), place->centreMm.y(), 0.5);
      }
    }
  }
}

// The finder's boxes are where the writer put the text, whatever the page's turn, so that the
// test above measures the stamp against the text and not against the finder.
TEST_F(StampPlacement, TheFinderSeesTheTextWhereItWasWritten) {
  const WrittenPdf contract = Contract();
  const pdf::KeywordFinder finder =
      pdf::KeywordFinder::FromBytes(contract.Bytes(), {}, QStringLiteral("contract.pdf"));
  ASSERT_EQ(finder.PageCount(), 4);
  const std::vector<pdf::KeywordOccurrence> turned = finder.Find(QStringLiteral("盖章处"), 1);
  ASSERT_EQ(turned.size(), 1u);
  const QRectF expected = contract.BoxMm(1, 0, 1, 3);
  EXPECT_NEAR(turned[0].boxMm.left(), expected.left(), 0.1);
  EXPECT_NEAR(turned[0].boxMm.top(), expected.top(), 0.1);
  EXPECT_NEAR(turned[0].boxMm.right(), expected.right(), 0.1);
  EXPECT_NEAR(turned[0].boxMm.bottom(), expected.bottom(), 0.1);
  EXPECT_NEAR(turned[0].pageSizeMm.width(), 297, 0.1);
  EXPECT_TRUE(finder.HasText(0));
  EXPECT_FALSE(finder.HasText(2));
}

TEST_F(StampPlacement, TextNotFoundNamesTheTextAndThePagesAndWritesNothing) {
  Write("contract.pdf", Contract().Bytes());
  struct Case {
    const char* name;
    QStringList arguments;
    int status;
    const char* message;
  };
  const Case cases[] = {
      {"nowhere",
       {"--at-text", "丁方（盖章）"},
       kExitError,
       "sealmaker: the text “丁方（盖章）” was not found on pages 1–4 of contract.pdf (page 3 has "
       "no text layer: a scan?)"},
      {"not on the pages named",
       {"--at-text", "乙方", "--page", "2,4"},
       kExitError,
       "sealmaker: the text “乙方” was not found on pages 2, 4 of contract.pdf\n"},
      {"fewer times than asked",
       {"--at-text", "甲方", "--match", "3"},
       kExitError,
       "sealmaker: the text “甲方” was found 2 times on pages 1–4 of contract.pdf, so there is no "
       "occurrence 3"},
      {"the page named is not there",
       {"--at-text", "甲方", "--page", "5"},
       kExitError,
       "page 5 is out of range"},
      {"only spaces",
       {"--at-text", " \u3000"},
       kExitUsage,
       "--at-text needs a text that is not only spaces"},
      {"--at as well",
       {"--at-text", "甲方", "--page", "1", "--at", "5,5"},
       kExitUsage,
       "--at and --at-text are two ways to place the seal; give one"},
      {"--match alone",
       {"--page", "1", "--at", "5,5", "--match", "last"},
       kExitUsage,
       "--match and --offset belong to --at-text"},
      {"--match unknown",
       {"--at-text", "甲方", "--match", "0"},
       kExitUsage,
       "--match takes first, last, all or a number from 1, not \"0\""},
      {"--offset one number",
       {"--at-text", "甲方", "--offset", "5"},
       kExitUsage,
       "--offset takes X,Y in millimetres, not \"5\""},
      {"an offset off the page",
       {"--at-text", "甲方（盖章）：", "--offset", "0,-300"},
       kExitError,
       "is off page 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Stamp(c.arguments), c.status);
    EXPECT_TRUE(err_.contains(QString::fromUtf8(c.message))) << err_.toStdString();
    EXPECT_FALSE(QFile::exists(Path("out.pdf")));
  }
}

// The pages a --page list names are the pages that take the seal, and no others; --page all and
// last keep their meaning.
TEST_F(StampPlacement, APageListStampsThePagesItNames) {
  const testing::TextPage page = testing::Page(testing::kA4Points, 0, testing::ContractLines(3));
  Write("contract.pdf", testing::TextPdf(std::vector<testing::TextPage>(7, page)));
  const testing::InkMeasure coarse(40);
  struct Case {
    const char* pages;
    std::vector<int> stamped;  // from 1
  };
  const Case cases[] = {
      {"3", {3}},
      {"last", {7}},
      {"-2", {6}},
      {"all", {1, 2, 3, 4, 5, 6, 7}},
      {"odd", {1, 3, 5, 7}},
      {"even", {2, 4, 6}},
      {"1,3,5-6,last", {1, 3, 5, 6, 7}},
      {"-3--2,1", {1, 5, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pages);
    ASSERT_EQ(Stamp({"--page", c.pages, "--at", "100,100"}), kExitDone) << err_.toStdString();
    std::vector<int> stamped;
    for (int index = 0; index < 7; ++index) {
      if (!coarse.InkBoxMm(coarse.Poppler(Path("out.pdf"), index)).isEmpty())
        stamped.push_back(index + 1);
    }
    EXPECT_EQ(stamped, c.stamped);
  }
  // A page of the list after the last is refused by its number, and nothing is written.
  QFile::remove(Path("out.pdf"));
  EXPECT_EQ(Stamp({"--page", "2,9", "--at", "100,100"}), kExitError);
  EXPECT_TRUE(err_.contains("page 9 is out of range")) << err_.toStdString();
  EXPECT_FALSE(QFile::exists(Path("out.pdf")));
}

TEST(KeywordForm, FullAndHalfWidthAndSpacesCompareAlike) {
  struct Case {
    const char* text;
    const char* form;
  };
  const Case cases[] = {
      {"甲方（盖章）：", "甲方(盖章):"},
      {"甲 方\n（盖章）", "甲方(盖章)"},
      {"【乙方】，", "[乙方],"},
      {"〔公章〕", "[公章]"},
      {"\u2F45", "方"},  // the Kangxi radical some fonts' tables give for 方
      {"\u3000盖章\t", "盖章"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pdf::NormalisedForMatching(QString::fromUtf8(c.text)), QString::fromUtf8(c.form))
        << c.text;
  }
}

}  // namespace
}  // namespace sealmaker::cli
