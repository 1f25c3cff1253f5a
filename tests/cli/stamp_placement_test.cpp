// SPDX-License-Identifier: GPL-3.0-or-later
// Where stamp puts the seal when the document says where: by the text of its pages (--at-text),
// by page lists, and by the cross-page options. The documents have a real text layer (Qt's PDF
// writer, tests/support/written_pdf.h) and the seals are measured where Poppler and MuPDF draw
// their ink.
#include <gtest/gtest.h>

#include <poppler-qt6.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <functional>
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

// The finder's boxes are where the writer put the text, whatever the page's turn and crop box,
// so that the tests of the command measure the stamp against the text and not against the finder.
TEST_F(StampPlacement, TheFinderSeesTheTextWhereItWasWritten) {
  struct Case {
    int rotate;
    QRectF cropMm;
  };
  const Case cases[] = {{0, {}},
                        {90, {}},
                        {180, {}},
                        {270, {}},
                        {0, QRectF(20, 30, 150, 200)},
                        {90, QRectF(20, 30, 150, 200)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rotate);
    SCOPED_TRACE(c.cropMm.isEmpty() ? "uncropped" : "cropped");
    WrittenPage page;
    page.rotate = c.rotate;
    page.cropMm = c.cropMm;
    page.runs = {{QStringLiteral("落款（盖章处）"), {60, 100}}};
    WrittenPage scan;
    scan.scanned = true;
    const WrittenPdf written({page, scan});
    const pdf::KeywordFinder finder =
        pdf::KeywordFinder::FromBytes(written.Bytes(), {}, QStringLiteral("contract.pdf"));
    ASSERT_EQ(finder.PageCount(), 2);
    const std::vector<pdf::KeywordOccurrence> found = finder.Find(QStringLiteral("盖章处"), 0);
    ASSERT_EQ(found.size(), 1u);
    const QRectF expected = written.BoxMm(0, 0, 3, 3);
    EXPECT_NEAR(found[0].boxMm.left(), expected.left(), 0.1);
    EXPECT_NEAR(found[0].boxMm.top(), expected.top(), 0.1);
    EXPECT_NEAR(found[0].boxMm.right(), expected.right(), 0.1);
    EXPECT_NEAR(found[0].boxMm.bottom(), expected.bottom(), 0.1);
    const QSizeF size = c.cropMm.isEmpty() ? QSizeF(210, 297) : c.cropMm.size();
    const QSizeF shown = c.rotate % 180 == 0 ? size : size.transposed();
    EXPECT_NEAR(found[0].pageSizeMm.width(), shown.width(), 0.1);
    EXPECT_NEAR(found[0].pageSizeMm.height(), shown.height(), 0.1);
    EXPECT_TRUE(finder.HasText(0));
    EXPECT_FALSE(finder.HasText(1));
  }
}

// A cropped, turned page: the seal lands on the text as the reader shows the page.
TEST_F(StampPlacement, TheSealFindsTheTextOfACroppedTurnedPage) {
  WrittenPage page;
  page.rotate = 270;
  page.cropMm = QRectF(20, 30, 150, 200);
  page.runs = {{QStringLiteral("甲方（盖章）："), {60, 100}}};
  const WrittenPdf written({page});
  Write("contract.pdf", written.Bytes());
  ASSERT_EQ(Stamp({"--at-text", "甲方（盖章）"}), kExitDone) << err_.toStdString();
  const QPointF expected = written.BoxMm(0, 0, 0, 6).center();
  for (const QImage& render :
       {ink_.Poppler(Path("out.pdf"), 0), ink_.MuPdf(Path("out.pdf"), 0, Path("page.png"))}) {
    const QRectF ink = ink_.InkBoxMm(render);
    EXPECT_NEAR(ink.center().x(), expected.x(), 0.5);
    EXPECT_NEAR(ink.center().y(), expected.y(), 0.5);
  }
}

// The text of a document that needs a password to be opened is read with the password that
// opens it for stamping, and of one read from standard input from the bytes the stamper reads.
TEST_F(StampPlacement, TheTextIsFoundInEncryptedDocumentsAndOnStandardInput) {
  const WrittenPdf contract = Contract();
  QPDF plain;
  plain.processMemoryFile("contract", contract.Bytes().constData(),
                          static_cast<std::size_t>(contract.Bytes().size()));
  QPDFWriter writer(plain);
  writer.setOutputMemory();
  writer.setR6EncryptionParameters("secret", "owner", true, true, true, true, true, true,
                                   qpdf_r3p_full, true);
  writer.write();
  const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
  Write("contract.pdf", QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()),
                                   static_cast<qsizetype>(buffer->getSize())));
  Write("password.txt", "secret\n");
  ASSERT_EQ(Stamp({"--at-text", "（盖章处）", "--password-file", Path("password.txt")}), kExitDone)
      << err_.toStdString();
  // The stamped copy keeps its encryption: the renders need the password too.
  const auto document =
      Poppler::Document::load(Path("out.pdf"), QByteArray("secret"), QByteArray("secret"));
  ASSERT_TRUE(document && !document->isLocked());
  const std::unique_ptr<Poppler::Page> page = document->page(1);
  const QRectF ink =
      ink_.InkBoxMm(page->renderToImage(150, 150).convertToFormat(QImage::Format_RGB32));
  EXPECT_NEAR(ink.center().x(), contract.BoxMm(1, 0).center().x(), 0.5);
  EXPECT_NEAR(ink.center().y(), contract.BoxMm(1, 0).center().y(), 0.5);

  QProcess program;
  program.start(QStringLiteral(SEALMAKER_BINARY),
                QStringList{"stamp", "-", "--at-text", "乙方（公章）", "-o", Path("piped.pdf")} +
                    kFortyMillimetreSeal);
  ASSERT_TRUE(program.waitForStarted());
  program.write(contract.Bytes());
  program.closeWriteChannel();
  ASSERT_TRUE(program.waitForFinished(60'000));
  ASSERT_EQ(program.exitCode(), kExitDone) << program.readAllStandardError().toStdString();
  const QRectF piped = ink_.InkBoxMm(ink_.Poppler(Path("piped.pdf"), 0));
  const QPointF expected = contract.BoxMm(0, 1).united(contract.BoxMm(0, 2)).center();
  EXPECT_NEAR(piped.center().x(), expected.x(), 0.5);
  EXPECT_NEAR(piped.center().y(), expected.y(), 0.5);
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

// Along every edge, the strips on the pages, laid side by side in the order a stack fanned out
// towards that edge shows them, make the seal as it is stamped whole. At 127 dots per inch a
// millimetre is 5 pixels, so the 10 mm strips of a 40 mm seal fall on whole pixels.
TEST_F(StampPlacement, CrossPageStripsAlongEachEdgeMakeTheWholeSeal) {
  constexpr int kPerMm = 5;
  const testing::InkMeasure fine(127);
  const QRectF pageBox(0, 0, 200 * 72 / 25.4, 150 * 72 / 25.4);  // 200 x 150 mm
  Write("contract.pdf", testing::TextPdf(std::vector<testing::TextPage>(
                            4, testing::Page(pageBox, 0, testing::ContractLines(5)))));
  // The seal whole, at 100..140 mm across and 50..90 mm down.
  Write("blank.pdf", testing::TextPdf({testing::Page(pageBox, 0, QStringList())}));
  ASSERT_EQ(Run(QStringList{"stamp", Path("blank.pdf")} + kFortyMillimetreSeal +
                QStringList{"--page", "1", "--at", "120,70", "-o", Path("whole.pdf")}),
            kExitDone);
  const QImage whole = fine.Poppler(Path("whole.pdf"), 0);
  struct Case {
    const char* edge;
    QStringList place;
    // Page i's strip, on the page and where it lies in the whole seal, in millimetres.
    std::function<QRectF(int)> onPage;
    std::function<QRectF(int)> inWhole;
  };
  const Case cases[] = {
      {"right",
       {"--cross-y", "70"},
       [](int) { return QRectF(190, 50, 10, 40); },
       [](int i) { return QRectF(100 + i * 10, 50, 10, 40); }},
      {"left",
       {"--cross-y", "70"},
       [](int) { return QRectF(0, 50, 10, 40); },
       [](int i) { return QRectF(130 - i * 10, 50, 10, 40); }},
      {"top",
       {"--cross-x", "120"},
       [](int) { return QRectF(100, 0, 40, 10); },
       [](int i) { return QRectF(100, 80 - i * 10, 40, 10); }},
      {"bottom",
       {"--cross-x", "120"},
       [](int) { return QRectF(100, 140, 40, 10); },
       [](int i) { return QRectF(100, 50 + i * 10, 40, 10); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edge);
    ASSERT_EQ(Stamp(QStringList{"--cross-page", "--cross-edge", c.edge} + c.place), kExitDone)
        << err_.toStdString();
    int differing = 0;
    int inked = 0;
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      const QImage page = fine.Poppler(Path("out.pdf"), i);
      const QRectF strip = c.onPage(i);
      // No ink outside the page's strip (a pixel's slack at its sides).
      const QRectF slack = strip.adjusted(-0.2, -0.2, 0.2, 0.2);
      const QRectF ink = fine.InkBoxMm(page);
      ASSERT_FALSE(ink.isEmpty());
      EXPECT_TRUE(slack.contains(ink))
          << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
      const QRect pagePixels(strip.topLeft().toPoint() * kPerMm, strip.size().toSize() * kPerMm);
      const QPoint wholeOrigin = c.inWhole(i).topLeft().toPoint() * kPerMm;
      for (int y = 0; y < pagePixels.height(); ++y) {
        for (int x = 0; x < pagePixels.width(); ++x) {
          const bool onPage = fine.IsInk(page.pixel(pagePixels.x() + x, pagePixels.y() + y));
          const bool inWhole = fine.IsInk(whole.pixel(wholeOrigin.x() + x, wholeOrigin.y() + y));
          inked += inWhole ? 1 : 0;
          differing += onPage != inWhole ? 1 : 0;
        }
      }
    }
    EXPECT_GT(inked, 1000);
    // Antialiasing may tip a few edge pixels either way.
    EXPECT_LT(differing, inked / 100);
  }
}

// A long document under --cross-max gets a seal for each so many pages, each page's strip
// measured where it lands: 25 pages under ten each get 10, 10 and 5 (half of ten is not too
// thin); 21 would leave one page alone under a whole seal, so the last two seals share 11.
TEST_F(StampPlacement, CrossPageGroupsOfAtMostTheirPages) {
  struct Case {
    int pages;
    const char* max;
    std::vector<int> groups;  // the pages under each seal
  };
  const Case cases[] = {{25, "10", {10, 10, 5}}, {21, "10", {10, 6, 5}}, {9, "10", {9}}};
  // Small pages, so that the renders of 55 of them in two readers stay quick.
  const QRectF pageBox(0, 0, 120 * 72 / 25.4, 160 * 72 / 25.4);  // 120 x 160 mm
  const double pageWidth = 120;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pages);
    Write("contract.pdf", testing::TextPdf(std::vector<testing::TextPage>(
                              c.pages, testing::Page(pageBox, 0, testing::ContractLines(3)))));
    ASSERT_EQ(Stamp({"--cross-page", "--cross-max", c.max, "--cross-y", "80"}), kExitDone)
        << err_.toStdString();
    int page = 0;
    for (const int group : c.groups) {
      const double strip = 40.0 / group;
      for (int i = 0; i < group; ++i, ++page) {
        SCOPED_TRACE(page);
        for (const QImage& render : {ink_.Poppler(Path("out.pdf"), page),
                                     ink_.MuPdf(Path("out.pdf"), page, Path("page.png"))}) {
          const QRectF ink = ink_.InkBoxMm(render);
          ASSERT_FALSE(ink.isEmpty());
          EXPECT_NEAR(ink.left(), pageWidth - strip, 0.3);
          EXPECT_NEAR(ink.right(), pageWidth, 0.3);
          EXPECT_LT(ink.top(), 80);
          EXPECT_GT(ink.bottom(), 80);
        }
      }
    }
    EXPECT_EQ(page, c.pages);
  }
}

TEST_F(StampPlacement, CrossPageOptionsRefuseWhatCannotBeSeen) {
  Write("one.pdf", testing::TextPdf({testing::Page(testing::kA4Points, 0, {"Letter"})}));
  Write("contract.pdf", testing::TextPdf(std::vector<testing::TextPage>(
                            25, testing::Page(testing::kA4Points, 0, testing::ContractLines(3)))));
  // One page: skipped with a note and written all the same, or refused when asked.
  ASSERT_EQ(Run(QStringList{"stamp", Path("one.pdf")} + kFortyMillimetreSeal +
                QStringList{"--cross-page", "-o", Path("out.pdf")}),
            kExitDone);
  EXPECT_TRUE(err_.contains("sealmaker: note: one.pdf has one page, so it gets no cross-page seal"))
      << err_.toStdString();
  EXPECT_TRUE(ink_.InkBoxMm(ink_.Poppler(Path("out.pdf"), 0)).isEmpty());
  QFile::remove(Path("out.pdf"));
  struct Case {
    const char* name;
    QStringList arguments;
    int status;
    const char* message;
  };
  const Case cases[] = {
      {"one page, refused",
       {Path("one.pdf"), "--cross-page", "--cross-required"},
       kExitError,
       "one.pdf has one page, which takes no cross-page seal (--cross-required)"},
      {"one page, its place off it",
       {Path("one.pdf"), "--cross-page", "--cross-y", "400"},
       kExitError,
       "is off page 1"},
      {"strips of 1.6 mm",
       {Path("contract.pdf"), "--cross-page"},
       kExitError,
       "a cross-page seal over 25 pages is cut into strips 1.6 mm wide, narrower than the 2 mm a "
       "strip needs to be seen; --cross-max 20 or fewer gives each seal fewer pages"},
      {"a page out of range before the strips",
       {Path("contract.pdf"), "--cross-page", "--pages", "1-40"},
       kExitError,
       "page 40 is out of range"},
      {"an edge unknown",
       {Path("contract.pdf"), "--cross-page", "--cross-edge", "middle"},
       kExitUsage,
       "--cross-edge takes right, left, top or bottom, not \"middle\""},
      {"a height along the top",
       {Path("contract.pdf"), "--cross-page", "--cross-edge", "top", "--cross-y", "5"},
       kExitUsage,
       "--cross-y has no meaning along the top edge, which sets it; the seal's centre along it is "
       "--cross-x"},
      {"across the left",
       {Path("contract.pdf"), "--cross-page", "--cross-edge", "left", "--cross-x", "5"},
       kExitUsage,
       "--cross-x has no meaning along the left edge"},
      {"one page a seal",
       {Path("contract.pdf"), "--cross-page", "--cross-max", "1"},
       kExitUsage,
       "--cross-max takes a number of pages from 2, not \"1\""},
      {"--cross-max alone",
       {Path("contract.pdf"), "--page", "1", "--at", "50,50", "--cross-max", "5"},
       kExitUsage,
       "--cross-max belongs to --cross-page"},
      {"off the bottom edge's page",
       {Path("contract.pdf"), "--cross-page", "--cross-edge", "bottom", "--cross-x", "250",
        "--cross-max", "10"},
       kExitError,
       "the position 250.0,0.0 mm is off page 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Run(QStringList{"stamp"} + c.arguments + kFortyMillimetreSeal +
                  QStringList{"-o", Path("out.pdf")}),
              c.status);
    EXPECT_TRUE(err_.contains(QString::fromUtf8(c.message))) << err_.toStdString();
    EXPECT_FALSE(QFile::exists(Path("out.pdf")));
  }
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
