// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/font_faces.h"
#include "seal/patterns/pattern_library.h"
#include "seal/round/round_seal_renderer.h"
#include "seal/round/round_seal_settings.h"
#include "template/round_template.h"
#include "template/template_file.h"

#include <gtest/gtest.h>

#include <QDir>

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

}  // namespace
}  // namespace sealmaker::cli
