// SPDX-License-Identifier: GPL-3.0-or-later
// The seal as PDF drawing, stamped on a page and shown by Poppler, against the seal's picture.
#include "document/seal_pdf.h"

#include <gtest/gtest.h>

#include <poppler-qt6.h>

#include "document/pdf_stamper.h"
#include "gfx/font_faces.h"
#include "seal/export/seal_export.h"
#include "seal/patterns/pattern_library.h"
#include "support/image_compare.h"
#include "support/pdf_fixtures.h"

namespace sealmaker::document {
namespace {

bool IsInk(QRgb pixel) {
  return std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)}) < 128;
}

// The share of `a`'s ink pixels that have no ink of `b` at or next to them.
double UnmatchedInk(const QImage& a, const QImage& b) {
  int ink = 0;
  int unmatched = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if (!IsInk(a.pixel(x, y))) continue;
      ++ink;
      bool found = false;
      for (int dy = -1; dy <= 1 && !found; ++dy) {
        for (int dx = -1; dx <= 1 && !found; ++dx) {
          const QPoint p(x + dx, y + dy);
          found = b.rect().contains(p) && IsInk(b.pixel(p));
        }
      }
      unmatched += found ? 0 : 1;
    }
  }
  return ink == 0 ? 1.0 : static_cast<double>(unmatched) / ink;
}

QByteArray BlankPage(const QByteArray& drawing = {}) {
  testing::TextPage page = testing::Page(testing::kA4Points, 0, {});
  page.drawing = drawing;
  return testing::TextPdf({page});
}

// The page with `seal` stamped so that its top-left corner lies 1 inch from the page's, rendered
// at `dpi` and cut to `size` from there.
QImage StampedSeal(const SealPdf& seal, const QByteArray& page, int dpi, const QSize& size) {
  PdfStamper stamper(page, QStringLiteral("page.pdf"), false);
  stamper.PlaceSeal(seal, 0,
                    QPointF(25.4 + seal.sizeMm.width() / 2, 25.4 + seal.sizeMm.height() / 2));
  auto document = Poppler::Document::loadFromData(stamper.Write());
  document->setRenderHint(Poppler::Document::Antialiasing);
  const QImage rendered = document->page(0)->renderToImage(dpi, dpi);
  return rendered.copy(QRect(QPoint(dpi, dpi), size)).convertToFormat(QImage::Format_RGB32);
}

seal::RoundSealSettings RoundSettings(const QStringList& assignments) {
  seal::RoundSealSettings settings = seal::RoundSealSettings::Defaults(gfx::DefaultSealFace());
  for (const QString& assignment : assignments) {
    const QStringList parts = assignment.split(u'=');
    seal::ApplySettingText(settings, *seal::FindRoundSetting(parts[0]), parts[1]);
  }
  return settings;
}

TEST(SealPdf, RoundSealDrawsEveryElementOfItsPicture) {
  const QStringList cases[] = {
      {},
      {"ComboBoxEx1=13"},  // white parts reversed out of the star
      {"CheckBox2=True", "CheckBox3=True", "ComboBoxEx1=3", "Blue=True"},
      {"RadioButton2=True", "CheckBox1=True", "TntCheckBox1=True", "SpinEdit14=2"},
      {"SpinEdit4=45", "SpinEdit5=30", "ComboBoxEx1=7", "Purple=True"},
  };
  for (QStringList assignments : cases) {
    SCOPED_TRACE(assignments.join(' ').toStdString());
    assignments << "SpinEdit13=200";
    const seal::RoundSealSettings settings = RoundSettings(assignments);
    const QImage picture =
        testing::OverWhite(seal::TransparentRoundSeal(settings, seal::PatternLibrary::Shared()));
    const QImage stamped = StampedSeal(RoundSealPdf(settings, seal::PatternLibrary::Shared()),
                                       BlankPage(), 200, picture.size());
    EXPECT_LT(UnmatchedInk(picture, stamped), 0.02);
    EXPECT_LT(UnmatchedInk(stamped, picture), 0.02);
  }
}

TEST(SealPdf, SquareSealDrawsItsFrameAndText) {
  seal::SquareSealComposer composer(gfx::DefaultSealFace());
  composer.ts2Show();
  const QImage picture = testing::OverWhite(seal::TransparentSquareSeal(composer));
  const QImage stamped =
      StampedSeal(SquareSealPdf(composer), BlankPage(), seal::kSquareSealDpi, picture.size());
  EXPECT_LT(UnmatchedInk(picture, stamped), 0.03);
  EXPECT_LT(UnmatchedInk(stamped, picture), 0.03);
}

// On paper the seal's white is no ink: what the page shows under the seal stays visible, in the
// white parts of a centre pattern too.
TEST(SealPdf, WhiteLeavesThePageShowing) {
  const QStringList patterns[] = {{"ComboBoxEx1=13"}, {"ComboBoxEx1=5"}, {"ComboBoxEx1=0"}};
  for (QStringList assignments : patterns) {
    SCOPED_TRACE(assignments.join(' ').toStdString());
    assignments << "SpinEdit13=200";
    const seal::RoundSealSettings settings = RoundSettings(assignments);
    const QImage stamped = StampedSeal(RoundSealPdf(settings, seal::PatternLibrary::Shared()),
                                       BlankPage("0.5 g 0 0 600 850 re f\n"), 200, QSize(315, 315));
    int white = 0;
    for (int y = 0; y < stamped.height(); ++y) {
      for (int x = 0; x < stamped.width(); ++x) {
        white += std::min({qRed(stamped.pixel(x, y)), qGreen(stamped.pixel(x, y)),
                           qBlue(stamped.pixel(x, y))}) > 200
                     ? 1
                     : 0;
      }
    }
    EXPECT_EQ(white, 0);
  }
}

}  // namespace
}  // namespace sealmaker::document
