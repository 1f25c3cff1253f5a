// SPDX-License-Identifier: GPL-3.0-or-later
// The stamp command on small documents the tests write themselves, checked by what Poppler shows.
#include <gtest/gtest.h>

#include <poppler-qt6.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <unistd.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>
#include <optional>

#include "cli/command_line.h"
#include "support/command_fixture.h"
#include "support/pdf_fixtures.h"
#include "support/pipe_fixtures.h"

namespace sealmaker::cli {
namespace {

using testing::ContractLines;
using testing::PdfBuilder;
using testing::TextPage;
using testing::TextPdf;

// Both renderers use this resolution: RenderPage takes it as its default and RenderWithMuPdf hands
// it to mutool. Pixel positions worked out for one reader's image therefore hold for the other's
// as well.
constexpr double kDpi = 150;
// About 5.906 pixels to a millimetre, so a 40 mm seal is some 236 pixels wide and a tolerance of
// 0.3 mm is less than two pixels. InkBoxMm divides by this whatever image it gets, so an image
// rendered at another resolution must be measured some other way.
constexpr double kPixelsPerMm = kDpi / 25.4;

// The seal's ink on a rendered page: clearly red pixels, which the black text never gives.
bool IsInk(QRgb pixel) {
  // White, grey and black have three equal channels and give 0. Full red gives 255, and red
  // blended half and half with white, about (255, 128, 128), still gives 127 and counts. A paler
  // edge pixel such as (255, 180, 180) gives 75 and does not.
  return qRed(pixel) - std::max(qGreen(pixel), qBlue(pixel)) > 80;
}

// The bounding box of the ink, in millimetres on the page as shown; empty without ink.
QRectF InkBoxMm(const QImage& page) {
  // The bounds start inside out, so the first ink pixel sets all four of them. `right` stays at -1
  // only when no pixel was ink, which the test after the loops relies on. A null image has no rows
  // and ends the same way.
  int left = page.width(), top = page.height(), right = -1, bottom = -1;
  for (int y = 0; y < page.height(); ++y) {
    // The cast needs four bytes to a pixel in QRgb order. RenderPage and RenderWithMuPdf both
    // convert to Format_RGB32 for this reason, and an image from elsewhere has to be converted
    // before it comes here.
    const auto* row = reinterpret_cast<const QRgb*>(page.constScanLine(y));
    for (int x = 0; x < page.width(); ++x) {
      if (!IsInk(row[x])) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  // The empty rectangle has its centre at 0,0 and no width, so a test that expects a seal at a
  // place fails on its numbers when nothing was drawn.
  if (right < 0) return {};
  // Both end pixels belong to the ink, hence the + 1: ink from column 100 to column 335 covers 236
  // pixels, which is 39.96 mm.
  return QRectF(left / kPixelsPerMm, top / kPixelsPerMm, (right - left + 1) / kPixelsPerMm,
                (bottom - top + 1) / kPixelsPerMm);
}

std::unique_ptr<Poppler::Document> OpenPdf(const QString& path) {
  auto document = Poppler::Document::load(path);
  // The hints are kept by the document and apply to the pages rendered from it later, so they are
  // set here before a caller can render. A file that cannot be loaded gives null, which callers
  // have to rule out before they pass the document on by reference.
  if (document) {
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
  }
  return document;
}

QImage RenderPage(const Poppler::Document& document, int index, double dpi = kDpi) {
  // An index past the last page gives no page, and the result is then a null image rather than a
  // crash.
  const std::unique_ptr<Poppler::Page> page = document.page(index);
  return page ? page->renderToImage(dpi, dpi).convertToFormat(QImage::Format_RGB32) : QImage();
}

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  // A file that cannot be opened reads as empty, the same as a file without content. The tests
  // compare the result with bytes they know are not empty.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Page `index` (from 0) of the document at `path` as MuPDF draws it; null when it cannot. MuPDF
// draws what it can of a page whose content has a syntax error, and then exits with 1.
QImage RenderWithMuPdf(const QString& path, int index, const QString& picture) {
  // Several cases of a test use the same picture name. Without the removal, a run of mutool that
  // draws nothing would leave the picture of the case before to be measured as this one's.
  QFile::remove(picture);
  QProcess mutool;
  // mutool counts pages from 1, so index 0 becomes page 1. It is found through the PATH.
  mutool.start(QStringLiteral("mutool"), {"draw", "-q", "-r", QString::number(kDpi), "-o", picture,
                                          path, QString::number(index + 1)});
  // This gives up when mutool does not start, takes longer than a minute or crashes. The exit code
  // is not looked at, because a picture may have been drawn even when it is 1. If no picture was
  // written, loading it gives a null image, and the conversion leaves that null.
  if (!mutool.waitForFinished(60'000) || mutool.exitStatus() != QProcess::NormalExit) return {};
  return QImage(picture).convertToFormat(QImage::Format_RGB32);
}

// How many image XObjects the document holds, wherever they are.
int ImageCount(const QString& path) {
  QPDF pdf;
  pdf.processFile(path.toStdString().c_str());
  int images = 0;
  // Going through all objects of the file, instead of the resources of each page, also finds
  // images that are used from inside a form XObject or as a mask. Inline images are not objects
  // and are not counted.
  for (QPDFObjectHandle& object : pdf.getAllObjects()) {
    if (object.isStream() && object.getDict().getKey("/Subtype").isNameAndEquals("/Image")) {
      ++images;
    }
  }
  return images;
}

// `pdf` encrypted with the user password `userPassword` (none when empty) and an owner password.
QByteArray Encrypted(const QByteArray& pdf, const char* userPassword) {
  // qpdf fetches objects from the caller's bytes as it needs them, so both `pdf` and `plain` have
  // to stay alive until the writer is done.
  QPDF plain;
  plain.processMemoryFile("plain", pdf.constData(), static_cast<std::size_t>(pdf.size()));
  QPDFWriter writer(plain);
  // The destination and the encryption have to be set before write(), and the buffer can be
  // fetched only after it.
  writer.setOutputMemory();
  // Every permission is granted and the metadata is encrypted too, so what distinguishes the
  // results is the user password alone. The owner password is the same for all of them; with an
  // empty user password a viewer opens the document without asking.
  writer.setR6EncryptionParameters(userPassword, "owner", true, true, true, true, true, true,
                                   qpdf_r3p_full, true);
  writer.write();
  const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
  // This constructor copies the bytes, which is needed because the writer's buffer is released
  // when the function returns.
  return QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()),
                    static_cast<qsizetype>(buffer->getSize()));
}

// The stamp command as the user runs it.
class StampCommand : public testing::CommandFixture {
 protected:
  // This hides the fixture's own Run and puts the command's name in front. Tests that need another
  // command, such as template or verify, call CommandFixture::Run and name the command themselves.
  int Run(const QStringList& arguments) {
    return CommandFixture::Run(QStringList{"stamp"} + arguments);
  }
};

// The tests that use this expect ink 40 mm wide and 40 mm high, reaching 20 mm to each side of the
// place given with --at.
const QStringList kFortyMillimetreSeal = {"--shape",      "round", "--set",
                                          "SpinEdit4=40", "--set", "SpinEdit5=40"};

// The seal's ink multiplies with the page, as real ink does: black print under it stays black
// in Poppler's and MuPDF's renders, and where the paper is white the seal's red is what --ink
// normal paints. A black band stands for the print, under the seal's left half; --opacity lets
// the paper show through the red.
TEST_F(StampCommand, TheSealsInkLetsThePrintUnderItShow) {
  // PDF measures up from the bottom edge in points, so the band's lower edge, 160 mm down, is at
  // 841.89 - 453.54 = 388.35. The band is 283.46 points wide and 56.69 high. It is drawn before
  // the page's text.
  TextPage page = testing::Page(testing::kA4Points, 0, ContractLines(3));
  // 0..100 mm across, 140..160 mm down (PDF y from the bottom), under the seal at 100,150.
  page.drawing = "0 g 0 " + QByteArray::number(841.89 - 160 * 72 / 25.4) + " " +
                 QByteArray::number(100 * 72 / 25.4) + " " + QByteArray::number(20 * 72 / 25.4) +
                 " re f\n";
  Write("print.pdf", testing::TextPdf({page}));
  // The three stamped files share this place and the seal and differ in the ink options only. That
  // is what lets the loop below compare them pixel by pixel.
  const QStringList seal = {Path("print.pdf"), "--page", "1", "--at", "100,150"};
  ASSERT_EQ(Run(seal + kFortyMillimetreSeal + QStringList{"-o", Path("multiply.pdf")}), kExitDone)
      << err_.toStdString();
  ASSERT_EQ(
      Run(seal + kFortyMillimetreSeal + QStringList{"--ink", "normal", "-o", Path("normal.pdf")}),
      kExitDone);
  ASSERT_EQ(
      Run(seal + kFortyMillimetreSeal + QStringList{"--opacity", "50", "-o", Path("half.pdf")}),
      kExitDone);
  // The band as pixels, drawn in by two at the top, the bottom and the right so that its
  // antialiased edges stay out: rows 829 to 942 and columns 0 to 588. The left side is the page's
  // edge and needs no margin.
  const QRect band(0, qRound(140 * kPixelsPerMm) + 2, qRound(100 * kPixelsPerMm) - 2,
                   qRound(20 * kPixelsPerMm) - 4);
  // The seal's box is its centre less and plus 20 mm: 80 to 120 mm across and 130 to 170 mm down,
  // so it reaches 10 mm past the band above and below.
  const QRect sealBox(qRound(80 * kPixelsPerMm), qRound(130 * kPixelsPerMm),
                      qRound(40 * kPixelsPerMm), qRound(40 * kPixelsPerMm));
  // The PNG's name is made from the PDF's, so the three MuPDF pictures do not overwrite one
  // another. OpenPdf's result is dereferenced unchecked, which relies on the runs above having
  // been asserted.
  const auto renders = [this](const QString& name) -> std::pair<QImage, QImage> {
    return {RenderPage(*OpenPdf(Path(name)), 0),
            RenderWithMuPdf(Path(name), 0, Path(name + ".png"))};
  };
  const auto [normalPoppler, normalMuPdf] = renders("normal.pdf");
  const auto [multiplyPoppler, multiplyMuPdf] = renders("multiply.pdf");
  const auto [halfPoppler, halfMuPdf] = renders("half.pdf");
  const struct {
    const char* reader;
    QImage normal, multiply, half;
  } kReaders[] = {{"Poppler", normalPoppler, multiplyPoppler, halfPoppler},
                  {"MuPDF", normalMuPdf, multiplyMuPdf, halfMuPdf}};
  for (const auto& r : kReaders) {
    SCOPED_TRACE(r.reader);
    ASSERT_FALSE(r.normal.isNull());
    ASSERT_FALSE(r.multiply.isNull());
    int inkOverPrint = 0;
    int inkOnPaper = 0;
    int paperRedChanged = 0;
    int halfLighter = 0;
    for (int y = sealBox.top(); y <= sealBox.bottom(); ++y) {
      for (int x = sealBox.left(); x <= sealBox.right(); ++x) {
        const QColor normal = r.normal.pixelColor(x, y);
        // The render with normal ink serves as the mask: there the red covers print and paper
        // alike, so a solidly red pixel is one where the seal has full ink. Gaps in the design and
        // soft edges are left out of the comparison.
        const bool red = normal.red() > 150 && normal.green() < 100 && normal.blue() < 100;
        if (!red) continue;
        const QColor multiplied = r.multiply.pixelColor(x, y);
        if (band.contains(x, y)) {
          ++inkOverPrint;
          // Multiplying anything by black gives black, so all three channels must be low here
          // although the same pixel is red with normal ink. The limit of 60 leaves some room for
          // colour conversion.
          EXPECT_TRUE(multiplied.red() < 60 && multiplied.green() < 60 && multiplied.blue() < 60)
              << x << "," << y << " " << multiplied.name().toStdString();
        } else if (!band.adjusted(-3, -3, 3, 3).contains(x, y)) {
          // Growing the band by three pixels leaves a border in which a pixel counts neither as
          // print nor as paper, since its colour there is a mixture of both.
          ++inkOnPaper;
          // Multiplying by white changes nothing, so on bare paper the two modes should give one
          // colour. A difference of up to 8 in a channel is put down to rounding.
          if (std::abs(multiplied.red() - normal.red()) > 8 ||
              std::abs(multiplied.green() - normal.green()) > 8 ||
              std::abs(multiplied.blue() - normal.blue()) > 8) {
            ++paperRedChanged;
          }
          // At half opacity the white paper lifts the green channel about halfway to 255. A red
          // with green 0 comes out near 128, well above the 60 asked for.
          if (r.half.pixelColor(x, y).green() > normal.green() + 60) ++halfLighter;
        }
      }
    }
    // The checks inside the loop run only for pixels found red. Without these least counts, a seal
    // that was missing or misplaced would pass with nothing compared.
    EXPECT_GT(inkOverPrint, 200);
    EXPECT_GT(inkOnPaper, 1000);
    EXPECT_EQ(paperRedChanged, 0);
    EXPECT_GT(halfLighter, inkOnPaper / 2);
  }
  // What the command takes.
  for (const QStringList& wrong : {QStringList{"--ink", "overprint"}, QStringList{"--opacity", "0"},
                                   QStringList{"--opacity", "150"}}) {
    // The value 50 is taken above, while 0 and 150 are refused. Each of these is a usage mistake,
    // found before any output is made.
    EXPECT_EQ(Run(seal + kFortyMillimetreSeal + wrong + QStringList{"-o", Path("x.pdf")}),
              kExitUsage);
    EXPECT_FALSE(QFile::exists(Path("x.pdf")));
  }
}

TEST_F(StampCommand, PutsTheSealAtItsPlaceAndSizeOnThePageAsShown) {
  struct Case {
    const char* name;
    std::vector<TextPage> pages;
    QString page;        // --page
    int shownIndex = 0;  // the page that gets the seal, from 0
    // The centre of the seal, measured from the top left corner of the page as a viewer shows it,
    // after cropping and turning.
    QPointF atMm;
  };
  // The full columns and the link give the later comparison of text and links something to lose if
  // stamping disturbed the page's content or annotations.
  TextPage twoColumns = testing::Page(testing::kA4Points, 0, ContractLines(60));
  twoColumns.columns = 2;
  twoColumns.link = true;
  // Turned, the 450 x 640 point crop box is shown 225.8 mm wide and 158.8 mm high. Its corner lies
  // 50 and 60 points from the page's own, so a seal placed without regard to the crop would be off
  // by 17.6 mm and 21.2 mm.
  TextPage cropped = testing::Page(testing::kA4Points, -90, ContractLines(20));
  cropped.cropBox = QRectF(50, 60, 450, 640);
  // The places are chosen to fit the page as shown. The 250 mm across of the quarter turn would be
  // off an upright A4 page, which is 210 mm wide, so a place taken before turning could not pass.
  const Case cases[] = {
      {"A4, two columns", {twoColumns}, "1", 0, {150, 240}},
      {"letter", {testing::Page(testing::kLetterPoints, 0, ContractLines(10))}, "1", 0, {60, 50}},
      // Shown landscape, 297 x 210 mm.
      {"turned a quarter",
       {testing::Page(testing::kA4Points, 90, ContractLines(10))},
       "1",
       0,
       {250, 40}},
      {"turned back, cropped", {cropped}, "1", 0, {30, 120}},
      {"upside down",
       {testing::Page(testing::kLetterPoints, 180, ContractLines(10))},
       "1",
       0,
       {100, 30}},
      {"the last page",
       {testing::Page(testing::kA4Points, 0, ContractLines(5)),
        testing::Page(testing::kLetterPoints, 0, ContractLines(5))},
       "last",
       1,
       {180, 250}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString input = Write("in.pdf", TextPdf(c.pages));
    // Read before the run, so that the comparison after it shows the input was left byte for byte
    // as it was.
    const QByteArray before = ReadFile(input);
    const QString output = Path("out.pdf");
    ASSERT_EQ(
        Run(QStringList{input} + kFortyMillimetreSeal +
            QStringList{"--page", c.page, "--at",
                        QStringLiteral("%1,%2").arg(c.atMm.x()).arg(c.atMm.y()), "-o", output}),
        kExitDone)
        << err_.toStdString();
    EXPECT_EQ(ReadFile(input), before);

    const auto original = OpenPdf(input);
    const auto stamped = OpenPdf(output);
    ASSERT_TRUE(stamped);
    ASSERT_EQ(stamped->numPages(), original->numPages());
    // The pages' own text is black, so the red box is the seal's alone. Its centre may be off by
    // 0.5 mm, about three pixels, and its size by 0.3 mm.
    const QRectF ink = InkBoxMm(RenderPage(*stamped, c.shownIndex));
    EXPECT_NEAR(ink.center().x(), c.atMm.x(), 0.5);
    EXPECT_NEAR(ink.center().y(), c.atMm.y(), 0.5);
    EXPECT_NEAR(ink.width(), 40, 0.3);
    EXPECT_NEAR(ink.height(), 40, 0.3);
    for (int i = 0; i < original->numPages(); ++i) {
      // A null rectangle asks Poppler for the text of the whole page. Text and links are compared
      // on every page, while the absence of ink is checked on those that were not to be stamped.
      EXPECT_EQ(stamped->page(i)->text(QRectF()), original->page(i)->text(QRectF())) << i;
      EXPECT_EQ(stamped->page(i)->links().size(), original->page(i)->links().size()) << i;
      if (i != c.shownIndex) {
        EXPECT_TRUE(InkBoxMm(RenderPage(*stamped, i)).isEmpty()) << i;
      }
    }
    // No image object in the result means that the seal was drawn as shapes and not pasted in as a
    // picture. This holds only because the test documents contain no images themselves.
    EXPECT_EQ(ImageCount(output), 0);
  }
}

TEST_F(StampCommand, SquareSealAndSealOnEveryPage) {
  // One page is shown upright and the other turned, so the single place 100,100 has to be worked
  // out for each page by itself.
  const QString input =
      Write("in.pdf", TextPdf({testing::Page(testing::kA4Points, 0, ContractLines(8)),
                               testing::Page(testing::kA4Points, 90, ContractLines(8))}));
  // The ink box sees red only, so the square seal has to be a red one for the checks below to find
  // it.
  ASSERT_EQ(Run({input, "--shape", "square", "--set", "RBred=True", "--page", "all", "--at",
                 "100,100", "-o", Path("out.pdf")}),
            kExitDone)
      << err_.toStdString();
  const auto stamped = OpenPdf(Path("out.pdf"));
  for (int i = 0; i < 2; ++i) {
    const QRectF ink = InkBoxMm(RenderPage(*stamped, i));
    ASSERT_FALSE(ink.isEmpty()) << i;
    EXPECT_NEAR(ink.center().x(), 100, 0.5) << i;
    EXPECT_NEAR(ink.center().y(), 100, 0.5) << i;
  }
  EXPECT_EQ(ImageCount(Path("out.pdf")), 0);
}

// The cross-page seal's strips, cut from the right edges of the pages and laid side by side,
// make the seal as it is stamped whole. At 127 dots per inch a millimetre is 5 pixels, so the
// 10 mm strips of a 40 mm seal fall on whole pixels.
TEST_F(StampCommand, CrossPageStripsMakeTheWholeSeal) {
  constexpr double kDotsPerInch = 127;
  constexpr int kPerMm = 5;
  // The page is 566.9 x 425.2 points, which at 127 dots per inch renders as 1000 x 750 pixels.
  const QRectF pageBox(0, 0, 200 * 72 / 25.4, 150 * 72 / 25.4);  // 200 x 150 mm
  // Four equal pages share the 40 mm seal, 10 mm each. Every strip therefore lies from 190 to 200
  // mm across, at the right edge of its page.
  std::vector<TextPage> pages(4, testing::Page(pageBox, 0, ContractLines(5)));
  const QString input = Write("in.pdf", TextPdf(pages));
  // The height given with --cross-y is that of the seal's centre, so it has to match the 70 of
  // --at in the run for the whole seal.
  ASSERT_EQ(Run(QStringList{input} + kFortyMillimetreSeal +
                QStringList{"--cross-page", "--pages", "1-4", "--cross-y", "70", "-o",
                            Path("cross.pdf")}),
            kExitDone)
      << err_.toStdString();
  // The seal whole on a blank page of the same size, its left edge at 100 mm.
  const QString blank = Write("blank.pdf", TextPdf({testing::Page(pageBox, 0, QStringList())}));
  ASSERT_EQ(Run(QStringList{blank} + kFortyMillimetreSeal +
                QStringList{"--page", "1", "--at", "120,70", "-o", Path("whole.pdf")}),
            kExitDone)
      << err_.toStdString();

  const QImage whole = RenderPage(*OpenPdf(Path("whole.pdf")), 0, kDotsPerInch);
  const auto cross = OpenPdf(Path("cross.pdf"));
  constexpr int kStrip = 10 * kPerMm;
  int differing = 0;
  int inked = 0;
  for (int i = 0; i < 4; ++i) {
    const QImage page = RenderPage(*cross, i, kDotsPerInch);
    // Nothing of the seal left of the page's strip.
    for (int y = 0; y < page.height(); ++y) {
      // Columns 0 to 948 must be free of ink. Column 949, directly left of the strip, is let off
      // because antialiasing may tint it.
      for (int x = 0; x < 190 * kPerMm - 1; ++x)
        ASSERT_FALSE(IsInk(page.pixel(x, y))) << i;
    }
    // The seal covers 50 to 90 mm down; the rows compared reach 5 mm further both ways, so ink
    // that strayed above or below it counts as a difference.
    for (int y = 45 * kPerMm; y < 95 * kPerMm; ++y) {
      for (int x = 0; x < kStrip; ++x) {
        // Strip i continues the seal where strip i - 1 stopped. For i = 2 and x = 10, column 960
        // of the third page is held against column 500 + 100 + 10 = 610 of the whole seal.
        const QRgb stripPixel = page.pixel(190 * kPerMm + x, y);
        const QRgb wholePixel = whole.pixel(100 * kPerMm + i * kStrip + x, y);
        inked += IsInk(wholePixel) ? 1 : 0;
        // What is compared is whether a pixel is ink at all, not its exact shade.
        differing += IsInk(stripPixel) != IsInk(wholePixel) ? 1 : 0;
      }
    }
  }
  // Two blank renders would agree perfectly, so enough ink is asked for first. It also keeps the
  // limit below, one pixel in a hundred, from shrinking to nothing.
  EXPECT_GT(inked, 1000);
  // Antialiasing may tip a few edge pixels either way.
  EXPECT_LT(differing, inked / 100);
}

// Whatever the page's own drawing leaves behind (a state popped once too often, a transformation
// never undone, a string or an inline image that never ends), the seal is drawn where it belongs,
// in Poppler and in MuPDF.
TEST_F(StampCommand, ThePagesOwnDrawingCannotHideOrMoveTheSeal) {
  struct Case {
    const char* name;
    QByteArray drawing;  // before the text
    QByteArray ending;   // after it
  };
  // Each case would spoil a seal simply appended to the page's content. The scale left in force
  // would shrink it from 40 mm to 8 mm, the shift would move it 105.8 mm right and down, the white
  // rectangle would cover a seal drawn beneath it, and an unfinished string or dictionary would
  // swallow the operators that follow.
  const Case cases[] = {
      {"a state popped too often, then a scale", "Q Q 0.2 0 0 0.2 0 0 cm\n", ""},
      {"a scale never undone", "", "q 0.2 0 0 0.2 0 0 cm\n"},
      {"a shift after popping what was never pushed", "", "Q Q Q 1 0 0 1 300 -300 cm\n"},
      {"a white page drawn over everything at the end", "", "1 g 0 0 595 842 re f 0 g\n"},
      {"operators short of operands", "", "0 0 m 3 d 1 w re l S\n"},
      {"a string that never ends", "", "BT /F1 11 Tf (never closed"},
      {"an inline image cut short", "", "BI /W 20 /H 20 /BPC 8 /CS /G ID \n"},
      {"a dictionary that never ends", "", "/P << /MCID 0 BDC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextPage page = testing::Page(testing::kA4Points, 0, ContractLines(10));
    page.drawing = c.drawing;
    page.ending = c.ending;
    const QString input = Write("in.pdf", TextPdf({page}));
    ASSERT_EQ(Run(QStringList{input} + kFortyMillimetreSeal +
                  QStringList{"--page", "1", "--at", "120,200", "-o", Path("out.pdf")}),
              kExitDone)
        << err_.toStdString();
    const QImage poppler = RenderPage(*OpenPdf(Path("out.pdf")), 0);
    const QImage mupdf = RenderWithMuPdf(Path("out.pdf"), 0, Path("mupdf.png"));
    // Asserted before measuring, so that a reader that could not run is reported as such and not
    // as a seal in the wrong place.
    ASSERT_FALSE(mupdf.isNull()) << "mutool draw failed";
    for (const auto& [reader, shown] : {std::pair{"Poppler", poppler}, std::pair{"MuPDF", mupdf}}) {
      SCOPED_TRACE(reader);
      // A scale left over shows in the width and height, a shift in the centre. Both readers are
      // held to the same limits.
      const QRectF ink = InkBoxMm(shown);
      EXPECT_NEAR(ink.center().x(), 120, 0.5);
      EXPECT_NEAR(ink.center().y(), 200, 0.5);
      EXPECT_NEAR(ink.width(), 40, 0.3);
      EXPECT_NEAR(ink.height(), 40, 0.3);
    }
  }
}

TEST_F(StampCommand, FlawsThatReadersOverlookAreStampedAndReported) {
  const QByteArray plain = TextPdf({testing::Page(testing::kA4Points, 0, ContractLines(3))});
  // replace() changes its object in place, so it works on a copy. The number 5 now stands where
  // the trailer should have an array of two strings.
  const QString input = Write("in.pdf", QByteArray(plain).replace("/Root", "/ID 5 /Root"));
  ASSERT_EQ(Run({input, "--shape", "round", "--page", "1", "--at", "50,50", "-o", Path("out.pdf")}),
            kExitDone);
  // The run succeeds and still speaks up. The whole text is compared, and it names the document by
  // its bare file name, without the folder.
  EXPECT_EQ(err_,
            "sealmaker: in.pdf has a flaw that readers overlook, stamped all the same: the "
            "trailer's /ID is not an array of two strings; the stamped document gets a new one\n");
  EXPECT_FALSE(InkBoxMm(RenderPage(*OpenPdf(Path("out.pdf")), 0)).isEmpty());
}

TEST_F(StampCommand, RefusesWhatItCannotStampAndWritesNothing) {
  const QByteArray plain = TextPdf({testing::Page(testing::kA4Points, 0, ContractLines(3))});
  PdfBuilder signedParts;
  // The field has a /V, which is what makes it signed and not merely a place for a signature. Add
  // gives the object's number, and Ref turns that into the reference that /Fields needs.
  const int field = signedParts.Add(
      "<< /FT /Sig /T (Signature1) /V << /Type /Sig /Filter /Adobe.PPKLite /SubFilter "
      "/adbe.pkcs7.detached /ByteRange [0 0 0 0] /Contents <00> >> >>");
  const QByteArray signedPdf =
      TextPdf({testing::Page(testing::kA4Points, 0, ContractLines(3))}, signedParts,
              "/AcroForm << /Fields [" + PdfBuilder::Ref(field) + "] /SigFlags 3 >>");
  struct Case {
    const char* name;
    QByteArray input;
    QStringList placement;
    const char* message;
  };
  // The places miss the page narrowly: A4 is 210 mm wide, so 211 is 1 mm too far right, and -1 is
  // 1 mm above the top. The 300 of --cross-y is past the height of 297 mm. For the range 1-3 in a
  // document of one page, the message names the range's end.
  const Case cases[] = {
      {"not a PDF", "hello, world\n", {"--page", "1", "--at", "50,50"}, "is not a readable PDF"},
      {"cut short", plain.left(plain.size() * 2 / 3), {"--page", "1", "--at", "50,50"}, "damaged"},
      {"opened with a password",
       Encrypted(plain, "secret"),
       {"--page", "1", "--at", "50,50"},
       "in.pdf is encrypted with a password that it needs to be opened (give it as the first line "
       "of a file: --password-file FILE)"},
      {"signed", signedPdf, {"--page", "1", "--at", "50,50"}, "would invalidate"},
      {"page after the last", plain, {"--page", "2", "--at", "50,50"}, "page 2 is out of range"},
      {"page 0", plain, {"--page", "0", "--at", "50,50"}, "out of range"},
      {"right of the page", plain, {"--page", "1", "--at", "211,50"}, "is off page 1"},
      {"above the page", plain, {"--page", "1", "--at", "50,-1"}, "is off page 1"},
      {"cross-page range", plain, {"--cross-page", "--pages", "1-3"}, "page 3 is out of range"},
      {"cross-page height", plain, {"--cross-page", "--cross-y", "300"}, "is off page 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString input = Write("in.pdf", c.input);
    // Removed before each run, so that a file found afterwards can only come from the case at
    // hand.
    QFile::remove(Path("out.pdf"));
    EXPECT_EQ(Run(QStringList{input, "--shape", "round", "-o", Path("out.pdf")} + c.placement),
              kExitError);
    // Only the telling part of each message is looked for here; the exact wording of some of them
    // is checked in another test.
    EXPECT_TRUE(err_.contains(QString::fromUtf8(c.message))) << err_.toStdString();
    EXPECT_FALSE(QFile::exists(Path("out.pdf")));
    EXPECT_EQ(ReadFile(input), c.input);
  }
  // A file that was there before stays as it was.
  Write("out.pdf", "kept");
  const QString input = Write("in.pdf", plain);
  // Page 3 does not exist, so the run is refused, and the file already at the output's path must
  // not have been emptied or replaced by then.
  EXPECT_EQ(Run({input, "--shape", "round", "--page", "3", "--at", "50,50", "-o", Path("out.pdf")}),
            kExitError);
  EXPECT_EQ(ReadFile(Path("out.pdf")), "kept");
  // Only a regular file is written: a folder is refused.
  EXPECT_EQ(Run({input, "--shape", "round", "--page", "1", "--at", "50,50", "-o", dir_.path()}),
            kExitError);
  // Stamping into the document itself would change it, whatever other name it goes by.
  ASSERT_EQ(::link(QFile::encodeName(input).constData(),
                   QFile::encodeName(Path("hard-link.pdf")).constData()),
            0);
  // The two links test different things. A symbolic link leads back to the input when its path is
  // resolved, while a hard link is an equal name for the same file, and nothing in its path gives
  // that away.
  ASSERT_TRUE(QFile::link(input, Path("symbolic-link.pdf")));
  for (const QString& output : {input, Path("hard-link.pdf"), Path("symbolic-link.pdf")}) {
    SCOPED_TRACE(output.toStdString());
    EXPECT_EQ(Run({input, "--shape", "round", "--page", "1", "--at", "50,50", "-o", output}),
              kExitError);
    EXPECT_TRUE(err_.contains("is the input document")) << err_.toStdString();
    EXPECT_EQ(ReadFile(input), plain);
  }
}

// An encrypted document is stamped as a viewer opens it: without a password when only its owner
// has one, else with the first line of --password-file. The stamped document stays encrypted.
TEST_F(StampCommand, EncryptedDocumentsAreStampedAndStayEncrypted) {
  const QByteArray plain = TextPdf({testing::Page(testing::kA4Points, 0, ContractLines(3))});
  const QStringList seal = {"--shape", "round", "--page", "1", "--at", "50,50"};
  struct Case {
    const char* name;
    const char* userPassword;
    QByteArray passwordFile;  // empty: no --password-file
  };
  // The line break is not part of the password, be it LF, CR LF or missing, and later lines are
  // ignored: the last three cases must all yield "secret".
  const Case cases[] = {
      {"owner password only", "", ""},
      {"user password", "secret", "secret\n"},
      {"user password, CR LF", "secret", "secret\r\nsecond line\r\n"},
      {"user password, no line break", "secret", "secret"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString input = Write("in.pdf", Encrypted(plain, c.userPassword));
    QStringList arguments = QStringList{input, "-o", Path("out.pdf")} + seal;
    if (!c.passwordFile.isEmpty()) {
      arguments << "--password-file" << Write("password.txt", c.passwordFile);
    }
    ASSERT_EQ(Run(arguments), kExitDone) << err_.toStdString();
    // Encryption alone is no flaw, so a successful run must print no warning about it.
    EXPECT_TRUE(err_.isEmpty()) << err_.toStdString();
    // Loaded without any password on purpose: Poppler then reports the document as locked exactly
    // when a user password still guards it. A document with an owner password only must open at
    // once.
    const std::unique_ptr<Poppler::Document> locked = Poppler::Document::load(Path("out.pdf"));
    ASSERT_TRUE(locked);
    EXPECT_EQ(locked->isLocked(), *c.userPassword != '\0');
    // The second argument is the owner password, left empty, and the third the user password.
    // Opening with the original one shows that stamping kept it.
    const auto stamped =
        Poppler::Document::load(Path("out.pdf"), QByteArray(), QByteArray(c.userPassword));
    ASSERT_TRUE(stamped && !stamped->isLocked());
    EXPECT_TRUE(stamped->isEncrypted());
    EXPECT_FALSE(InkBoxMm(RenderPage(*stamped, 0)).isEmpty());
  }
}

// A password that does not open the document is refused without being repeated; nothing is
// written.
TEST_F(StampCommand, APasswordThatDoesNotOpenTheDocumentIsNeverShown) {
  const QString input =
      Write("in.pdf",
            Encrypted(TextPdf({testing::Page(testing::kA4Points, 0, ContractLines(3))}), "secret"));
  // A trailing space belongs to the password, so "secret " does not open what "secret" does. With
  // an empty first line the document counts as having been given no password, and the message
  // leaves out the advice on --password-file, since the option was already used.
  const struct {
    QByteArray passwordFile;
    const char* message;
  } cases[] = {
      {"guessed-wrong\n",
       "sealmaker: in.pdf is encrypted, and the password given does not open it\n"},
      {"secret \n", "sealmaker: in.pdf is encrypted, and the password given does not open it\n"},
      // The first line is the password: an empty one is none.
      {"\nsecret\n", "sealmaker: in.pdf is encrypted with a password that it needs to be opened\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.passwordFile.toStdString());
    const QString passwordFile = Write("password.txt", c.passwordFile);
    EXPECT_EQ(Run({input, "--shape", "round", "--page", "1", "--at", "50,50", "--password-file",
                   passwordFile, "-o", Path("out.pdf")}),
              kExitError);
    // Comparing the whole output, and not a part of it, is what shows that the rejected password
    // appears nowhere in it.
    EXPECT_EQ(err_, QString::fromUtf8(c.message));
    EXPECT_FALSE(QFile::exists(Path("out.pdf")));
  }
  EXPECT_EQ(Run({input, "--shape", "round", "--page", "1", "--at", "50,50", "--password-file",
                 Path("missing.txt"), "-o", Path("out.pdf")}),
            kExitError);
  // The comparison stops after the path, so whatever reason follows it is left open.
  EXPECT_TRUE(err_.startsWith(
      QStringLiteral("sealmaker: Cannot open password file \"%1\"").arg(Path("missing.txt"))))
      << err_.toStdString();
}

TEST_F(StampCommand, SignedDocumentIsStampedWhenUnsigningIsAllowed) {
  PdfBuilder parts;
  const int field = parts.Add("<< /FT /Sig /T (Signature1) /V << /Type /Sig /Contents <00> >> >>");
  const QString input =
      Write("in.pdf", TextPdf({testing::Page(testing::kA4Points, 0, ContractLines(3))}, parts,
                              "/AcroForm << /Fields [" + PdfBuilder::Ref(field) + "] >>"));
  // A document with a signature field like this one is refused without --allow-unsigning, as other
  // tests here check.
  ASSERT_EQ(Run({input, "--shape", "round", "--page", "1", "--at", "50,50", "--allow-unsigning",
                 "-o", Path("out.pdf")}),
            kExitDone)
      << err_.toStdString();
  EXPECT_FALSE(InkBoxMm(RenderPage(*OpenPdf(Path("out.pdf")), 0)).isEmpty());
}

// A template says which seal it is: 55 lines a round one, 15 a square one; a JSON seal file by
// its "seal" key.
TEST_F(StampCommand, TemplateNamesTheShape) {
  const QString input =
      Write("in.pdf", TextPdf({testing::Page(testing::kA4Points, 0, ContractLines(3))}));
  // The presets folder has to be defined as a string literal by the build, because it is joined to
  // the file name at compile time.
  const QString round = QStringLiteral(SEALMAKER_PRESETS_DIR "/company-42mm.tpl");
  ASSERT_EQ(Run({input, "-t", round, "--page", "1", "--at", "100,100", "-o", Path("round.pdf")}),
            kExitDone)
      << err_.toStdString();
  EXPECT_NEAR(InkBoxMm(RenderPage(*OpenPdf(Path("round.pdf")), 0)).width(), 42, 0.3);

  QString out;
  QTextStream outStream(&out);
  QTextStream errStream(&err_);
  ASSERT_EQ(RunCommand({"template", "square", "--set", "RBred=True", "-o", Path("square.tpl")},
                       outStream, errStream),
            kExitDone);
  ASSERT_EQ(Run({input, "-t", Path("square.tpl"), "--page", "1", "--at", "100,100", "-o",
                 Path("square.pdf")}),
            kExitDone)
      << err_.toStdString();
  // As wide as the ink of the square tab's picture, taken at 96 pixels per inch.
  ASSERT_EQ(RunCommand({"render", "square", "-t", Path("square.tpl"), "-o", Path("square.png")},
                       outStream, errStream),
            kExitDone);
  const QImage picture(Path("square.png"));
  // The same search as in InkBoxMm, for the width only. That function cannot be used because it
  // takes 150 pixels per inch for granted, and this picture has 96.
  int left = picture.width(), right = -1;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      if (!IsInk(picture.pixel(x, y))) continue;
      left = std::min(left, x);
      right = std::max(right, x);
    }
  }
  // The expected width comes from the program's own picture of the same template. One pixel there
  // is 0.26 mm, so the tolerance of 0.3 mm allows for little more than a single pixel of rounding.
  EXPECT_NEAR(InkBoxMm(RenderPage(*OpenPdf(Path("square.pdf")), 0)).width(),
              (right - left + 1) * 25.4 / 96, 0.3);

  // The 30 mm differs from the default of 40 mm, so the width shows that the file's settings were
  // used as well as its shape.
  Write("seal.json", R"({"seal": "round", "width-mm": 30, "height-mm": 30})");
  ASSERT_EQ(Run({input, "-t", Path("seal.json"), "--page", "1", "--at", "100,100", "-o",
                 Path("json.pdf")}),
            kExitDone)
      << err_.toStdString();
  EXPECT_NEAR(InkBoxMm(RenderPage(*OpenPdf(Path("json.pdf")), 0)).width(), 30, 0.3);
  // Without a "seal" key the settings could belong to either shape. The run ends with kExitError,
  // not kExitUsage, and the message points to --shape.
  Write("any.json", R"({"width-mm": 30})");
  EXPECT_EQ(
      Run({input, "-t", Path("any.json"), "--page", "1", "--at", "100,100", "-o", Path("any.pdf")}),
      kExitError);
  EXPECT_TRUE(err_.contains(QStringLiteral("give --shape"))) << err_.toStdString();

  // A single line is neither 55 nor 15, so the shape cannot be told from it, and nothing may be
  // written.
  Write("odd.tpl", "not a template\n");
  EXPECT_EQ(
      Run({input, "-t", Path("odd.tpl"), "--page", "1", "--at", "100,100", "-o", Path("odd.pdf")}),
      kExitError);
  EXPECT_TRUE(err_.contains(QStringLiteral("--shape"))) << err_.toStdString();
  EXPECT_FALSE(QFile::exists(Path("odd.pdf")));
}

// The seal file is read once, for its shape and its settings both: a FIFO written once and the
// /dev/fd name of a shell's <(cat seal.tpl) give their bytes to the first read only.
TEST_F(StampCommand, ReadsTheSealFileOnceFromAPipe) {
  const QString input =
      Write("in.pdf", TextPdf({testing::Page(testing::kA4Points, 0, ContractLines(3))}));
  // This goes to the fixture's Run because the command is template, not stamp. The file it makes
  // supplies the bytes for two of the cases below.
  ASSERT_EQ(CommandFixture::Run({"template", "round", "--set", "width-mm=30", "--set",
                                 "height-mm=30", "-o", Path("made.tpl")}),
            kExitDone);
  struct Case {
    const char* fifo;  // the FIFO's name; nullptr: a pipe named by /dev/fd
    QByteArray bytes;
  };
  const Case cases[] = {
      {"seal.tpl", Read("made.tpl")},
      {"seal.json", R"({"seal": "round", "width-mm": 30, "height-mm": 30})"},
      {nullptr, Read("made.tpl")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fifo != nullptr ? c.fifo : "/dev/fd");
    // One of the two is filled in each pass. They are declared outside the branches so that the
    // pipe stays open while the command reads it, and they are released when the pass ends.
    std::optional<testing::OneShotFifo> fifo;
    std::optional<testing::FilledPipe> pipe;
    if (c.fifo != nullptr) {
      fifo.emplace(Path(QString::fromLatin1(c.fifo)), c.bytes);
    } else {
      pipe.emplace(c.bytes);
    }
    const QString seal = c.fifo != nullptr ? Path(QString::fromLatin1(c.fifo)) : pipe->Path();
    QFile::remove(Path("out.pdf"));
    ASSERT_EQ(Run({input, "-t", seal, "--page", "1", "--at", "100,100", "-o", Path("out.pdf")}),
              kExitDone)
        << err_.toStdString();
    // The file's 30 mm, not the default 40 mm.
    EXPECT_NEAR(InkBoxMm(RenderPage(*OpenPdf(Path("out.pdf")), 0)).width(), 30, 0.3);
  }
}

TEST_F(StampCommand, UsageMistakesExitWithTwo) {
  const QString input = Write("in.pdf", TextPdf({TextPage{}}));
  // Each list leaves out, spoils or repeats one thing in a command that is otherwise complete. A
  // repeated --page is refused; neither of its values quietly wins.
  const QStringList cases[] = {
      {input, "--page", "1", "--at", "50,50", "-o", Path("out.pdf")},  // no seal
      {input, "--shape", "oval", "--page", "1", "--at", "50,50", "-o", Path("out.pdf")},
      {input, "--shape", "round", "--page", "1", "-o", Path("out.pdf")},  // no --at
      {input, "--shape", "round", "--page", "1", "--at", "50", "-o", Path("out.pdf")},
      {input, "--shape", "round", "--page", "one", "--at", "50,50", "-o", Path("out.pdf")},
      {input, "--shape", "round", "--page", "1", "--at", "50,50"},  // no -o
      {input, "--shape", "round", "--pages", "1-2", "--page", "1", "--at", "5,5", "-o", "x.pdf"},
      {input, "--shape", "round", "--page", "1", "--page", "2", "--at", "5,5", "-o",
       Path("out.pdf")},  // an option that takes one value, given twice
  };
  for (const QStringList& arguments : cases) {
    EXPECT_EQ(Run(arguments), kExitUsage) << arguments.join(' ').toStdString();
    EXPECT_FALSE(QFile::exists(Path("out.pdf")));
  }
}

// Each mistake in the command, and each refusal of the stamp and verify commands' own, is named
// in its words, exactly: the first line a usage mistake prints, the whole message of a refusal.
TEST_F(StampCommand, NamesEachMistakeInItsWords) {
  const QString input = Write("in.pdf", TextPdf({TextPage{}}));
  PdfBuilder parts;
  const int field = parts.Add("<< /FT /Sig /T (Signature1) /V << /Type /Sig /Contents <00> >> >>");
  const QString signedInput = Write(
      "signed.pdf",
      TextPdf({TextPage{}}, parts, "/AcroForm << /Fields [" + PdfBuilder::Ref(field) + "] >>"));
  Write("any.json", R"({"width-mm": 30})");
  // This file exists so that in the signing case with a missing certificate file, the certificate
  // is the one thing that cannot be read.
  Write("password.txt", "secret\n");
  const QString out = Path("out.pdf");
  const QStringList seal = {"--shape", "round"};
  const QStringList place = {"--page", "1", "--at", "5,5"};
  struct Case {
    QStringList arguments;  // after the command's name
    int status;
    QString message;  // after "sealmaker: "
  };
  // Some cases also fix the order of the checks. The file id.p12 is never made, yet the message is
  // about the address given with --tsa, so the arguments are judged before the files they name are
  // opened.
  const Case usage[] = {
      {QStringList{input} + seal + place, kExitUsage, "stamp needs -o OUT.pdf"},
      {QStringList{input, input} + seal + place + QStringList{"-o", out}, kExitUsage,
       "several documents need an output name with {name} in it, as -o 'stamped/{name}-盖章.pdf'"},
      {seal + place + QStringList{"-o", out}, kExitUsage, "stamp takes one IN.pdf"},
      {QStringList{input} + place + QStringList{"-o", out}, kExitUsage,
       "stamp needs -t SEAL or --shape"},
      {QStringList{input, "--shape", "oval", "-o", out} + place, kExitUsage,
       "--shape takes round or square, not \"oval\""},
      {QStringList{input, "--page", "1", "-o", out} + seal, kExitUsage,
       "--page and --at go together"},
      {QStringList{input, "-o", out} + seal, kExitUsage,
       "stamp needs --page N --at X,Y, --at-text TEXT or --cross-page"},
      {QStringList{input, "--cross-y", "5", "-o", out} + seal + place, kExitUsage,
       "--pages and --cross-y belong to --cross-page"},
      {QStringList{input, "--page", "1", "--at", "50", "-o", out} + seal, kExitUsage,
       "--at takes X,Y in millimetres, not \"50\""},
      {QStringList{input, "--page", "1", "--at", "5,x", "-o", out} + seal, kExitUsage,
       "--at takes a number of millimetres, not \"x\""},
      {QStringList{input, "--page", "one", "--at", "5,5", "-o", out} + seal, kExitUsage,
       "--page takes page numbers from 1, not \"one\""},
      {QStringList{input, "--cross-page", "--pages", "1", "-o", out} + seal, kExitUsage,
       "--pages takes A-B, not \"1\""},
      {QStringList{input, "--cross-page", "--pages", "1-x", "-o", out} + seal, kExitUsage,
       "--pages takes page numbers from 1, not \"x\""},
      {QStringList{input, "--cross-page", "--cross-y", "y", "-o", out} + seal, kExitUsage,
       "--cross-y takes a number of millimetres, not \"y\""},
      {QStringList{input, "--format", "png", "-o", Path("out.png")} + seal + place, kExitUsage,
       "stamp writes pdf, not png"},
      {QStringList{input, "--reason", "approved", "-o", out} + seal + place, kExitUsage,
       "--reason belongs to --sign"},
      {QStringList{input, "--sign", Path("id.p12"), "--tsa", "ftp://tsa.example", "-o", out} +
           seal + place,
       kExitUsage, "--tsa takes an http or https URL"},
      {QStringList{signedInput, "-o", out} + seal + place, kExitError,
       "signed.pdf carries a digital signature; stamping would invalidate it (--allow-unsigning "
       "stamps it all the same)"},
      {QStringList{input, "-o", input} + seal + place, kExitError,
       QStringLiteral("the output %1 is the input document, which stamping never changes; name "
                      "another file")
           .arg(input)},
      {QStringList{input, "--sign", Path("missing.p12"), "--sign-password-file",
                   Path("password.txt"), "-o", out} +
           seal + place,
       kExitError,
       QStringLiteral("Cannot open file \"%1\". No such file or directory")
           .arg(Path("missing.p12"))},
  };
  for (const Case& c : usage) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    EXPECT_EQ(Run(c.arguments), c.status);
    const QString shown = QStringLiteral("sealmaker: ") + c.message + u'\n';
    // A usage mistake prints more after its first line, so only as much as was expected is
    // compared. The line break at the end of `shown` makes sure that the first line stops there. A
    // refusal is compared whole, so anything printed besides it fails the test.
    EXPECT_EQ((c.status == kExitUsage ? err_.left(shown.size()) : err_).toStdString(),
              shown.toStdString());
    EXPECT_FALSE(QFile::exists(out));
  }
  // A seal file that names no seal: its name, shortened where it is long, and the way on.
  EXPECT_EQ(Run(QStringList{input, "-t", Path("any.json"), "-o", out} + place), kExitError);
  // The middle of the message holds the file's name, which depends on the temporary folder, so
  // only the beginning and the end are compared.
  EXPECT_TRUE(err_.startsWith(QStringLiteral("sealmaker: "))) << err_.toStdString();
  EXPECT_TRUE(
      err_.endsWith(QStringLiteral(" is neither a round nor a square seal's; give --shape\n")))
      << err_.toStdString();
  // verify's own: one document, and a trusted certificate that cannot be read.
  EXPECT_EQ(CommandFixture::Run({"verify", input, input}), kExitUsage);
  EXPECT_TRUE(err_.startsWith(QStringLiteral("sealmaker: verify takes one IN.pdf\n")))
      << err_.toStdString();
  // The document itself is readable, so the failure comes from the certificate file. That makes it
  // kExitError, while the surplus document above was a usage mistake.
  EXPECT_EQ(CommandFixture::Run({"verify", input, "--trust", Path("missing.pem")}), kExitError);
  EXPECT_EQ(err_.toStdString(),
            QStringLiteral("sealmaker: Cannot open file \"%1\". No such file or directory\n")
                .arg(Path("missing.pem"))
                .toStdString());
}

}  // namespace
}  // namespace sealmaker::cli
