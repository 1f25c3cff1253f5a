// SPDX-License-Identifier: GPL-3.0-or-later
// The arc layout's settings on the command line: what `render --verbose` and `batch --verbose`
// say the fit changed, the warnings of characters a face lacks, templates that refuse the new
// settings and JSON seal files that keep them.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QRegularExpression>

#include "cli/exit_status.h"
#include "gfx/font_faces.h"
#include "support/command_fixture.h"

namespace sealmaker::cli {
namespace {

const QString kPreset = QStringLiteral(SEALMAKER_PRESETS_DIR "/company-42mm.tpl");
const QString kLongName = QStringLiteral("澄岫岚垣网络科技有限责任公司");

class ArcFitCommand : public testing::CommandFixture {
 protected:
  // `render round` of the 42 mm preset with `sets`, to OUT; returns the exit status.
  int Render(const QString& out, const QStringList& sets, const QStringList& more = {}) {
    QStringList arguments{"render", "round", "-t", kPreset, "-o", Path(out)};
    for (const QString& set : sets)
      arguments << "--set" << set;
    return Run(arguments + more);
  }
  QStringList ErrLines() const { return err_.split(u'\n', Qt::SkipEmptyParts); }
};

// --verbose says what the fit changed, one line; the file is the same with it and without, and a
// name that is left as it is says nothing.
TEST_F(ArcFitCommand, RenderVerboseSaysWhatTheFitChanged) {
  const QStringList fitted{"text=" + kLongName, "text-fit=true"};
  ASSERT_EQ(Render("quiet.png", fitted), kExitDone) << err_.toStdString();
  EXPECT_TRUE(err_.isEmpty()) << err_.toStdString();
  ASSERT_EQ(Render("verbose.png", fitted, {"--verbose"}), kExitDone) << err_.toStdString();
  const QStringList lines = ErrLines();
  ASSERT_EQ(lines.size(), 1) << err_.toStdString();
  const QRegularExpression said(QStringLiteral(
      "^sealmaker: text: angle spread from 220° to (\\d+)°(; characters narrowed "
      "to \\d+%)?(; size lowered from [\\d.]+ pt to [\\d.]+ pt \\([\\d.]+ mm\\))?$"));
  const QRegularExpressionMatch match = said.match(lines[0]);
  ASSERT_TRUE(match.hasMatch()) << lines[0].toStdString();
  EXPECT_GT(match.captured(1).toInt(), 220);
  EXPECT_LE(match.captured(1).toInt(), 270);
  EXPECT_EQ(Read("verbose.png"), Read("quiet.png"));

  // The preset's own name fits its arc: nothing changed, nothing said.
  ASSERT_EQ(Render("fits.png", {"text-fit=true"}, {"--verbose"}), kExitDone);
  EXPECT_TRUE(err_.isEmpty()) << err_.toStdString();
}

// A character no installed face has, and one the chosen face lacks that another face holds: each
// is a warning naming the character, its code point, the face and what draws it; the seal is
// written all the same.
TEST_F(ArcFitCommand, RenderWarnsOfEveryCharacterAFaceLacks) {
  const QString face = gfx::DefaultSealFace();
  if (face.isEmpty()) GTEST_SKIP() << "no CJK face of the default lookup is installed";
  ASSERT_EQ(Render("box.png", {QStringLiteral("text=澄岫") + QChar(0xE000) + QChar(0xE000)}),
            kExitDone);
  EXPECT_EQ(
      ErrLines(),
      QStringList{QStringLiteral("sealmaker: warning: text: the character “%1” (U+E000) is "
                                 "not in the face “%2”; no face has it, so it is drawn as a box")
                      .arg(QChar(0xE000), face)});
  EXPECT_FALSE(Read("box.png").isEmpty());

  const QString narrow = QStringLiteral("Liberation Sans Narrow");
  if (!QFontDatabase::hasFamily(narrow)) GTEST_SKIP() << "fonts-liberation is not installed";
  ASSERT_EQ(Render("other.png", {"rider-font=" + narrow, QStringLiteral("rider1-text=No.财")}),
            kExitDone);
  const QStringList lines = ErrLines();
  ASSERT_EQ(lines.size(), 1) << err_.toStdString();
  const QString start =
      QStringLiteral(
          "sealmaker: warning: rider1-text: the character “财” (U+8D22) is not in the "
          "face “%1”; drawn from the face “")
          .arg(narrow);
  EXPECT_TRUE(lines[0].startsWith(start)) << lines[0].toStdString();
  EXPECT_FALSE(lines[0].endsWith(QStringLiteral("“”"))) << "the face it is drawn from is named";

  // The code line's face (code-font, Liberation Sans Narrow by default) is checked as well.
  ASSERT_EQ(Render("code.png", {QStringLiteral("code-text=110财")}), kExitDone);
  const QStringList code = ErrLines();
  ASSERT_EQ(code.size(), 1) << err_.toStdString();
  EXPECT_TRUE(code[0].startsWith(
      QStringLiteral("sealmaker: warning: code-text: the character “财” (U+8D22) is not in the "
                     "face “%1”; drawn from the face “")
          .arg(narrow)))
      << code[0].toStdString();
}

// batch says the same per row, after the row's file: warnings always (with --quiet too), the fit
// with --verbose; a row without either says nothing.
TEST_F(ArcFitCommand, BatchSaysEachRowsNotesAfterItsFile) {
  const QString csv = QStringLiteral("seal-name,text\nlong,%1\nshort,示例公司\nbox,澄岫%2\n")
                          .arg(kLongName, QChar(0xE000));
  Write("rows.csv", csv.toUtf8());
  const QStringList batch{"batch", "round",          "-t", kPreset,
                          "--csv", Path("rows.csv"), "-o", Path("{seal-name}.png")};
  // text-fit comes from a seal file; the CSV's columns are the rows' own.
  ASSERT_EQ(
      Run({"template", "round", "-t", kPreset, "--set", "text-fit=true", "-o", Path("fit.json")}),
      kExitDone)
      << err_.toStdString();
  QStringList fitBatch = batch;
  fitBatch[3] = Path("fit.json");

  ASSERT_EQ(Run(fitBatch + QStringList{"--verbose"}), kExitDone) << err_.toStdString();
  QStringList lines = ErrLines();
  ASSERT_EQ(lines.size(), 5) << err_.toStdString();
  EXPECT_EQ(lines[0], "[1/3] " + Path("long.png"));
  EXPECT_TRUE(
      lines[1].startsWith(QStringLiteral("sealmaker: row 1: text: angle spread from 220° to ")))
      << lines[1].toStdString();
  EXPECT_EQ(lines[2], "[2/3] " + Path("short.png"));
  EXPECT_EQ(lines[3], "[3/3] " + Path("box.png"));
  EXPECT_TRUE(lines[4].startsWith(
      QStringLiteral("sealmaker: row 3: warning: text: the character “%1” (U+E000)")
          .arg(QChar(0xE000))))
      << lines[4].toStdString();

  // Each row's file is what render writes for it.
  ASSERT_EQ(Render("long-render.png", {"text=" + kLongName, "text-fit=true"}), kExitDone);
  EXPECT_EQ(Read("long.png"), Read("long-render.png"));

  // Without --verbose the fit is not said; with --quiet the warning still is.
  ASSERT_EQ(Run(fitBatch + QStringList{"--quiet"}), kExitDone);
  lines = ErrLines();
  ASSERT_EQ(lines.size(), 1) << err_.toStdString();
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("sealmaker: row 3: warning: ")));
}

// The arc layout's settings have no template line: a .tpl refuses each of them away from its
// default, names it and writes nothing; at its default the template is written. A JSON seal file
// keeps them all, and drawing it gives the bytes that --set gives.
TEST_F(ArcFitCommand, TemplatesRefuseTheNewSettingsAndJsonSealFilesKeepThem) {
  struct Case {
    const char* set;
    const char* name;  // what the refusal names; null: kept at its default
  };
  const Case cases[] = {
      {"text-fit=true", "text-fit"},
      {"inner-text-fit=true", "inner-text-fit"},
      {"arc-spacing=length", "arc-spacing"},
      {"inner-text-font=Liberation Sans Narrow", "inner-text-font"},
      {"rider-font=Liberation Sans Narrow", "rider-font"},
      {"rider3-font=Liberation Sans Narrow", "rider3-font"},
      {"text-fit=false", nullptr},
      {"arc-spacing=angle", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    const QString out = Path(QStringLiteral("seal.tpl"));
    QFile::remove(out);
    const int status = Run({"template", "round", "--set", QString::fromUtf8(c.set), "-o", out});
    if (c.name == nullptr) {
      EXPECT_EQ(status, kExitDone) << err_.toStdString();
      EXPECT_TRUE(QFile::exists(out));
      continue;
    }
    EXPECT_EQ(status, kExitError);
    EXPECT_EQ(err_, QStringLiteral("sealmaker: a template (.tpl) cannot keep %1; write a JSON seal "
                                   "file instead (--format json or an output ending in .json)\n")
                        .arg(QString::fromLatin1(c.name)));
    EXPECT_FALSE(QFile::exists(out));
  }

  const QStringList sets{"text=" + kLongName,
                         "text-fit=true",
                         "inner-ring=true",
                         "inner-text-fit=true",
                         "arc-spacing=length",
                         "rider-font=Liberation Sans Narrow",
                         "inner-text-font=Liberation Sans Narrow"};
  QStringList arguments{"template", "round", "-t", kPreset, "-o", Path("seal.json")};
  for (const QString& set : sets)
    arguments << "--set" << set;
  ASSERT_EQ(Run(arguments), kExitDone) << err_.toStdString();
  ASSERT_EQ(Run({"render", "round", "-t", Path("seal.json"), "-o", Path("from-json.png")}),
            kExitDone);
  ASSERT_EQ(Render("from-sets.png", sets), kExitDone);
  ASSERT_EQ(Render("plain.png", {"text=" + kLongName, "inner-ring=true"}), kExitDone);
  EXPECT_FALSE(Read("from-json.png").isEmpty());
  EXPECT_EQ(Read("from-json.png"), Read("from-sets.png"));
  EXPECT_NE(Read("from-json.png"), Read("plain.png")) << "the settings should change the seal";
}

}  // namespace
}  // namespace sealmaker::cli
