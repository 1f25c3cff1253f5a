// SPDX-License-Identifier: GPL-3.0-or-later
// The round seal's exports: the same pass on a transparent bitmap and as vector drawing, each
// compared with the normal preview.
#include <gtest/gtest.h>

#include "support/image_compare.h"

#include <QPainter>
#include <QSvgRenderer>
#include <cstdlib>

#include "gfx/font_faces.h"
#include "gfx/image_canvas.h"
#include "seal/export/seal_export.h"
#include "seal/patterns/pattern_library.h"
#include "seal/round/round_seal_renderer.h"

namespace sealmaker::seal {
namespace {

using S = RoundSealSettings;

class RoundSealExport : public ::testing::Test {
 protected:
  void Set(const char* name, const char* value) {
    ApplySettingText(settings_, *FindRoundSetting(QString::fromLatin1(name)),
                     QString::fromLatin1(value));
  }
  QImage Preview() {
    RoundSealRenderer renderer(patterns_);
    renderer.RenderRoundSeal(settings_);
    return renderer.Preview();
  }
  QImage TransparentPreview() {
    RoundSealRenderer renderer(
        patterns_, std::make_unique<gfx::ImageCanvas>(gfx::ImageCanvas::Background::kTransparent));
    renderer.RenderRoundSeal(settings_);
    return renderer.Preview();
  }

  S settings_ = S::Defaults(gfx::DefaultSealFace());
  const PatternProvider& patterns_ = PatternLibrary::Shared();
};

TEST_F(RoundSealExport, TransparentPictureOverWhiteIsThePreviewWithinOneLevel) {
  // The default seal; with every element (inner ring, arc rider, pattern, lines, comparison line)
  // in blue, whose pattern and line colours differ; and an ellipse.
  const std::vector<std::vector<std::pair<const char*, const char*>>> cases = {
      {},
      {{"Blue", "True"},
       {"CheckBox2", "True"},
       {"CheckBox3", "True"},
       {"EdtSignTitle2", "内圈文字"},
       {"RadioButton2", "True"},
       {"EdtRider2", "12345678"},
       {"CheckBox1", "True"},
       {"TntCheckBox1", "True"}},
      {{"SpinEdit4", "45"}, {"SpinEdit5", "30"}, {"SpinEdit13", "300"}},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    settings_ = S::Defaults(gfx::DefaultSealFace());
    for (const auto& [name, value] : cases[i])
      Set(name, value);
    const QImage preview = Preview();
    const QImage transparent = TransparentPreview();
    ASSERT_EQ(transparent.format(), QImage::Format_ARGB32) << i;
    ASSERT_EQ(transparent.size(), preview.size()) << i;
    EXPECT_LE(testing::LargestChannelDifference(testing::OverWhite(transparent), preview), 1) << i;
  }
}

TEST_F(RoundSealExport, BackgroundIsClearAndStrokesAreOpaqueInTheSealColour) {
  Set("Green", "True");
  const QImage picture = TransparentPreview();
  const int middle = picture.height() / 2;
  EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);                   // corner outside the ring
  EXPECT_EQ(qAlpha(picture.pixel(10, middle)), 0);             // between ring and text
  EXPECT_EQ(picture.pixel(1, middle), qRgba(0, 128, 0, 255));  // inside the ring's stroke
  // Every partly covered pixel of the ring's edge keeps the seal colour exactly.
  for (int x = 0; x < 8; ++x) {
    const QRgb p = picture.pixel(x, middle);
    if (qAlpha(p) >= 128) {
      EXPECT_EQ(p & 0xFFFFFF, 0x008000u) << x;
    }
  }
}

TEST_F(RoundSealExport, SvgRendersToThePreviewsLook) {
  Set("CheckBox1", "True");
  const QImage preview = Preview();
  const QByteArray document = RoundSealSvg(settings_, patterns_);
  EXPECT_TRUE(document.contains(R"(width="40mm" height="40mm" viewBox="0 0 453 453")"));
  EXPECT_TRUE(document.contains("<ellipse ")) << "rings";
  EXPECT_FALSE(document.contains("<image ")) << "the centre pattern is drawn, not embedded";

  QSvgRenderer svg(document);
  ASSERT_TRUE(svg.isValid());
  QImage rendered(preview.size(), QImage::Format_ARGB32_Premultiplied);
  rendered.fill(Qt::white);
  {
    QPainter painter(&rendered);
    svg.render(&painter);
  }
  // Edges differ by a pixel's smoothing; the seal as a whole matches.
  long long total = 0;
  for (int y = 0; y < preview.height(); ++y) {
    for (int x = 0; x < preview.width(); ++x) {
      const QRgb p = preview.pixel(x, y);
      const QRgb q = rendered.pixel(x, y);
      total += std::abs(qGreen(p) - qGreen(q));
    }
  }
  const double meanDifference = static_cast<double>(total) / (preview.width() * preview.height());
  EXPECT_LT(meanDifference, 4.0);
  // The ring's stroke is there, the corner empty.
  EXPECT_EQ(rendered.pixel(2, preview.height() / 2) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(rendered.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
}

// A green seal draws rings and text in its own green and the centre pattern in the green list's
// colour; the map's drawing is there, not a picture of it.
TEST_F(RoundSealExport, SvgCentrePatternIsItsDrawingInTheListsColour) {
  Set("Green", "True");
  Set("ComboBoxEx1", "7");
  const QString document = QString::fromUtf8(RoundSealSvg(settings_, patterns_));
  EXPECT_TRUE(document.contains(R"(stroke="#008000")")) << "ring";
  EXPECT_TRUE(document.contains(R"(fill="#457b45")")) << "map";
  EXPECT_FALSE(document.contains("<image "));
}

}  // namespace
}  // namespace sealmaker::seal
