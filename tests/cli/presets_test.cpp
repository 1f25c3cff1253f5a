// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/font_faces.h"
#include "seal/patterns/pattern_library.h"
#include "seal/round/outline_recorder.h"
#include "seal/round/round_seal_renderer.h"
#include "seal/round/round_seal_settings.h"
#include "template/round_template.h"
#include "template/seal_json.h"
#include "template/template_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <algorithm>
#include <memory>
#include <optional>

namespace sealmaker::cli {
namespace {

// The preset templates shipped in the repository's presets folder open on the round tab, hold
// the official size their name gives, and render.
TEST(Presets, EveryPresetOpensOnTheRoundTabAndRenders) {
  // The sizes are text because the settings hold them as text; the later comparison is by
  // characters, so "40" would not match "40.0".
  struct Preset {
    const char* file;
    const char* widthMm;
    const char* heightMm;
  };
  // Keep the rows in file name order: the folder is listed sorted by name and compared with them
  // as a list.
  const Preset presets[] = {
      {"company-40mm.tpl", "40", "40"},  {"company-42mm.tpl", "42", "42"},
      {"contract-38mm.tpl", "38", "38"}, {"ellipse-45x30mm.tpl", "45", "30"},
      {"finance-38mm.tpl", "38", "38"},  {"invoice-40x30mm.tpl", "40", "30"},
  };
  const QDir folder(QStringLiteral(SEALMAKER_PRESETS_DIR));
  QStringList expected;
  for (const Preset& preset : presets)
    expected << QString::fromLatin1(preset.file);
  // A preset file without a row, a row without a file or a wrong folder all fail here, and the
  // test stops before it reads a template that may not exist.
  ASSERT_EQ(folder.entryList({"*.tpl"}, QDir::Files, QDir::Name), expected);

  for (const Preset& preset : presets) {
    SCOPED_TRACE(preset.file);
    const seal::RoundSealSettings settings = templates::ApplyRoundTemplate(
        seal::RoundSealSettings::Defaults(gfx::DefaultSealFace()),
        templates::ReadTemplateFile(folder.filePath(QString::fromLatin1(preset.file))));
    EXPECT_EQ(settings.widthMm, QString::fromLatin1(preset.widthMm));
    EXPECT_EQ(settings.heightMm, QString::fromLatin1(preset.heightMm));
    // A renderer is made for each preset, so the preview checked below cannot be one left by the
    // preset before.
    seal::RoundSealRenderer renderer(seal::PatternLibrary::Shared());
    ASSERT_NO_THROW(renderer.RenderRoundSeal(settings));
    EXPECT_FALSE(renderer.Preview().isNull());
  }
}

// A size the rules give, height by width in millimetres; a width of 0 is not given.
struct Size {
  double height;
  double width;
};

// A preset seal file of a regulated kind and the millimetres of its rules, measured on the
// outline geometry of its drawing.
struct RegulatedPreset {
  const char* file;
  const char* face;  // the face the rules ask for, checked when it is installed; nullptr: any
  // The face of its digits and Latin letters (the code, the taxpayer number): an Arial-metric
  // face, checked when it is installed.
  const char* numberFace;
  double widthMm;
  double heightMm;
  double ringMm;
  double starMm;  // 0: no star
  Size text;      // the name along the upper arc
  std::optional<Size> rider1;
  std::optional<Size> rider3;
  std::optional<Size> code;
};

constexpr const char* kArialMetric = "Liberation Sans Narrow";

// Whether every glyph of `glyphs` was asked of `face`, when that face is installed: Chinese
// characters of the rules' face, digits and letters of an Arial-metric one.
void ExpectFace(const char* what, const std::vector<testing::OutlineRecorder::Glyph>& glyphs,
                const char* face) {
  if (face == nullptr || !QFontDatabase::hasFamily(QString::fromLatin1(face))) return;
  for (const testing::OutlineRecorder::Glyph& glyph : glyphs)
    EXPECT_EQ(glyph.face, QByteArray(face)) << what;
}

// Whether a text is all digits and Latin letters.
bool Latin(const QString& text) {
  return std::none_of(text.cbegin(), text.cend(), [](QChar ch) { return ch.unicode() > 0x7F; });
}

// Millimetres within which a drawing keeps the rules' numbers.
constexpr double kToleranceMm = 0.1;

// A rider line's ink: for a Chinese text the line's height and its widest character, for digits
// and letters the box of the digits "0".
std::vector<QRectF> SizedBoxes(const QString& text, const QPainterPath& line) {
  const std::vector<QRectF> boxes = testing::CharacterBoxes(line);
  const bool digits =
      std::none_of(text.cbegin(), text.cend(), [](QChar ch) { return ch.unicode() > 0x7F; });
  if (!digits) return {line.boundingRect()};
  std::vector<QRectF> zeros;
  EXPECT_EQ(static_cast<qsizetype>(boxes.size()), text.size());
  for (qsizetype i = 0; i < text.size() && i < static_cast<qsizetype>(boxes.size()); ++i) {
    if (text[i] == u'0') zeros.push_back(boxes[static_cast<std::size_t>(i)]);
  }
  return zeros;
}

void ExpectLineSize(const char* what, const QString& text,
                    const testing::OutlineRecorder::Glyph& line, Size size, double pixelsPerMm) {
  SCOPED_TRACE(what);
  const double down = testing::DownScale(line.transform) / pixelsPerMm;
  const double across = testing::AcrossScale(line.transform) / pixelsPerMm;
  const bool chinese =
      std::any_of(text.cbegin(), text.cend(), [](QChar ch) { return ch.unicode() > 0x7F; });
  if (chinese) {
    EXPECT_NEAR(line.path.boundingRect().height() * down, size.height, kToleranceMm);
    double widest = 0;
    for (const QRectF& box : testing::CharacterBoxes(line.path))
      widest = std::max(widest, box.width());
    if (size.width > 0) {
      EXPECT_NEAR(widest * across, size.width, kToleranceMm);
    }
    return;
  }
  for (const QRectF& box : SizedBoxes(text, line.path)) {
    EXPECT_NEAR(box.height() * down, size.height, kToleranceMm);
    if (size.width > 0) {
      EXPECT_NEAR(box.width() * across, size.width, kToleranceMm);
    }
  }
}

TEST(Presets, RegulatedSealFilesKeepTheirRulesMillimetres) {
  const RegulatedPreset presets[] = {
      {"company-40mm-code.json",
       nullptr,
       kArialMetric,
       40,
       40,
       1.2,
       13,
       {6.0, 0},
       {},
       {},
       Size{2.2, 1.1}},
      {"company-42mm-code.json",
       nullptr,
       kArialMetric,
       42,
       42,
       1.2,
       14,
       {6.5, 0},
       {},
       {},
       Size{2.4, 1.2}},
      {"contract-seal-38mm-code.json",
       nullptr,
       kArialMetric,
       38,
       38,
       1.0,
       10,
       {5.2, 0},
       Size{3.6, 3.0},
       {},
       Size{2.0, 1.0}},
      {"ellipse-seal-45x30mm-code.json",
       "cwTeXFangSong",
       kArialMetric,
       45,
       30,
       1.0,
       0,
       {4.6, 0},
       {},
       Size{4.2, 3.0},
       Size{2.4, 1.2}},
      {"finance-seal-38mm-code.json",
       nullptr,
       kArialMetric,
       38,
       38,
       1.0,
       10,
       {5.2, 0},
       Size{3.6, 3.0},
       {},
       Size{2.0, 1.0}},
      // The tax authority's 2011 notice: ellipse 40 x 30 mm, border 1 mm, the name 4.2 mm high
      // in FangSong, the taxpayer number 3.7 x 1.3 mm, "发票专用章" 4.6 x 3 mm.
      {"invoice-seal-40x30mm.json",
       "cwTeXFangSong",
       kArialMetric,
       40,
       30,
       1.0,
       0,
       {4.2, 0},
       Size{3.7, 1.3},
       Size{4.6, 3.0},
       {}},
  };
  const QDir folder(QStringLiteral(SEALMAKER_PRESETS_DIR));
  QStringList expected;
  for (const RegulatedPreset& preset : presets)
    expected << QString::fromLatin1(preset.file);
  // Every round JSON preset is measured here; the square ones beside them have their own test.
  QStringList round;
  for (const QString& name : folder.entryList({"*.json"}, QDir::Files, QDir::Name)) {
    QFile file(folder.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    if (templates::SealJsonTab(file.readAll()) == templates::SealTab::kRound) round << name;
  }
  ASSERT_EQ(round, expected);

  for (const RegulatedPreset& preset : presets) {
    SCOPED_TRACE(preset.file);
    QFile file(folder.filePath(QString::fromLatin1(preset.file)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const seal::RoundSealSettings settings = templates::RoundSealOfJson(
        templates::ParseSealJson(file.readAll(), templates::SealTab::kRound),
        gfx::DefaultSealFace());
    if (preset.face != nullptr && QFontDatabase::hasFamily(QString::fromLatin1(preset.face))) {
      EXPECT_EQ(settings.font, QString::fromLatin1(preset.face));
    }
    seal::RoundSealRenderer renderer(seal::PatternLibrary::Shared(),
                                     std::make_unique<testing::OutlineRecorder>());
    renderer.RenderRoundSeal(settings);
    const auto& drawing = dynamic_cast<const testing::OutlineRecorder&>(renderer.Canvas());
    const double pixelsPerMm = 3.0 * settings.Spin(&seal::RoundSealSettings::dpi) / 25.4;

    ASSERT_EQ(drawing.rings.size(), 1u);
    const testing::OutlineRecorder::Ring& ring = drawing.rings.front();
    EXPECT_NEAR((ring.box.width() + ring.penWidth) / pixelsPerMm, preset.widthMm, kToleranceMm);
    EXPECT_NEAR((ring.box.height() + ring.penWidth) / pixelsPerMm, preset.heightMm, kToleranceMm);
    EXPECT_NEAR(ring.penWidth / pixelsPerMm, preset.ringMm, kToleranceMm);
    if (preset.starMm > 0) {
      // The star's drawn width is its diameter times sin 72°, and the star fills its picture's
      // width.
      ASSERT_EQ(drawing.blits.size(), 1u);
      EXPECT_NEAR(drawing.blits.front().width() / pixelsPerMm / std::sin(72 * M_PI / 180),
                  preset.starMm, kToleranceMm);
    }

    // The drawing's glyphs in the pass's order: the name, the rider lines, the code.
    std::size_t next = 0;
    const auto take = [&](qsizetype count) {
      std::vector<testing::OutlineRecorder::Glyph> taken;
      for (qsizetype i = 0; i < count && next < drawing.glyphs.size(); ++i)
        taken.push_back(drawing.glyphs[next++]);
      EXPECT_EQ(static_cast<qsizetype>(taken.size()), count);
      return taken;
    };
    double top = 1e9;
    double bottom = -1e9;
    const std::vector<testing::OutlineRecorder::Glyph> name = take(settings.text.size());
    ExpectFace("name", name, preset.face);
    for (const auto& glyph : name) {
      const QRectF ink = glyph.path.boundingRect();
      top = std::min(top, ink.top() * testing::DownScale(glyph.transform));
      bottom = std::max(bottom, ink.bottom() * testing::DownScale(glyph.transform));
    }
    EXPECT_NEAR((bottom - top) / pixelsPerMm, preset.text.height, kToleranceMm) << "name";
    const auto rider = [&](const char* what, const QString& text, Size size) {
      const std::vector<testing::OutlineRecorder::Glyph> line = take(1);
      ExpectFace(what, line, Latin(text) ? preset.numberFace : preset.face);
      if (!line.empty()) ExpectLineSize(what, text, line.front(), size, pixelsPerMm);
    };
    if (preset.rider1) rider("rider 1", settings.rider1Text, *preset.rider1);
    if (preset.rider3) rider("rider 3", settings.rider3Text, *preset.rider3);
    if (preset.code) {
      SCOPED_TRACE("code");
      const std::vector<testing::OutlineRecorder::Glyph> code = take(settings.codeText.size());
      ExpectFace("code", code, preset.numberFace);
      for (qsizetype i = 0; i < static_cast<qsizetype>(code.size()); ++i) {
        if (settings.codeText[i] != u'0') continue;
        const testing::OutlineRecorder::Glyph& glyph = code[static_cast<std::size_t>(i)];
        const QRectF ink = glyph.path.boundingRect();
        EXPECT_NEAR(ink.height() * testing::DownScale(glyph.transform) / pixelsPerMm,
                    preset.code->height, kToleranceMm);
        EXPECT_NEAR(ink.width() * testing::AcrossScale(glyph.transform) / pixelsPerMm,
                    preset.code->width, kToleranceMm);
      }
    }
    EXPECT_EQ(next, drawing.glyphs.size()) << "glyphs of no element";
  }
}

}  // namespace
}  // namespace sealmaker::cli
