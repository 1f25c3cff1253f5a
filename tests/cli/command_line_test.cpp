// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/command_line.h"
#include "support/command_fixture.h"

#include "picture/seal_picture_files.h"
#include "seal/round/measures.h"
#include "template/template_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace sealmaker::cli {
namespace {

// Runs sealmaker's subcommands and checks the exit status, the messages and the files left behind.
// Run takes the argument list and returns the status; err_ and out_ then hold the text of that
// last run, so a test has to look at them before it calls Run again. Path names a file in the
// temporary directory dir_, through which one command's output becomes the next one's input, as
// when a template is written, edited and rendered. kExitDone, kExitError and kExitUsage separate
// success, a well-formed request that fails and a command line that is itself wrong.
class CommandLine : public testing::CommandFixture {};

TEST_F(CommandLine, RenderWritesTheDefaultPreviewAsPng) {
  ASSERT_EQ(Run({"render", "round", "-o", Path("seal.png")}), kExitDone) << err_.toStdString();
  const QImage image(Path("seal.png"));
  // The default seal is 40 mm wide and drawn at 96 dpi: 40 / 25.4 * 96 = 151.2, so 151 pixels.
  EXPECT_EQ(image.size(), QSize(151, 151));
  // Row 75 is the middle of 151, where the ring touches the picture's left edge. The mask drops
  // the alpha byte and leaves the RGB value.
  EXPECT_EQ(image.pixel(0, 75) & 0xFFFFFF, 0xFF0000u);
}

// The GIF and BMP are exactly the files "保存签章" makes of the picture the PNG holds.
TEST_F(CommandLine, GifAndBmpAreTheSaveButtonsFilesOfThePreview) {
  // Shared by the three runs, so that the three files show the same seal.
  const QStringList blue = {"--set", "Blue=True"};
  ASSERT_EQ(Run(QStringList{"render", "round", "-o", Path("s.png")} + blue), kExitDone);
  ASSERT_EQ(Run(QStringList{"render", "round", "-o", Path("s.gif")} + blue), kExitDone);
  ASSERT_EQ(Run(QStringList{"render", "round", "-o", Path("s.bmp")} + blue), kExitDone);
  // PNG is lossless, so its pixels can stand in for the ones the command encoded. Loading may give
  // another pixel layout, hence the conversion before they go to the encoders.
  const QImage preview = QImage(Path("s.png")).convertToFormat(QImage::Format_RGB888);
  const auto read = [&](const char* name) {
    QFile file(Path(name));
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    return picture::Bytes(bytes.begin(), bytes.end());
  };
  EXPECT_EQ(read("s.gif"), picture::EncodeRoundSealGif(preview));
  // The BMP encoder also takes the seal's colour, which has to agree with the Blue=True set above.
  EXPECT_EQ(read("s.bmp"), picture::EncodeRoundSealBmp(preview, seal::kSealBlue));

  // The command's own GIF goes back in through convert, and its size has to survive the trip.
  ASSERT_EQ(Run({"convert", Path("s.gif"), Path("back.png")}), kExitDone) << err_.toStdString();
  EXPECT_EQ(QImage(Path("back.png")).size(), QSize(151, 151));
}

TEST_F(CommandLine, SetValuesApplyInOrder) {
  ASSERT_EQ(Run({"render", "round", "--set", "SpinEdit4=40", "--set", "SpinEdit5=30", "--set",
                 "Blue=True", "--set", "SpinEdit13=150", "-o", Path("ellipse.png")}),
            kExitDone)
      << err_.toStdString();
  const QImage image(Path("ellipse.png"));
  // 40 / 25.4 * 150 = 236.2 and 30 / 25.4 * 150 = 177.2, rounded to 236 x 177. Unequal sides also
  // show up a swap of width and height.
  EXPECT_EQ(image.size(), QSize(236, 177));
  // Row 88 is the middle of 177, where the ellipse's left end reaches column 0.
  EXPECT_EQ(image.pixel(0, 88) & 0xFFFFFF, 0x0000FFu);
}

TEST_F(CommandLine, FailuresExplainThemselvesAndWriteNothing) {
  // The message is the expected start of the error text, not the whole of it: a usage error goes
  // on with the usage after its first line.
  struct Case {
    QStringList arguments;
    int status;
    const char* message;
  };
  // Settings are given by control name, but the messages answer with the public name:
  // SpinEdit4=99999 is reported as width-mm. A NAME=VALUE that is well formed but refused ends in
  // kExitError, while SpinEdit4 without "=" is kExitUsage. A folder that does not exist is
  // kExitError too, as the command line itself is in order.
  const Case cases[] = {
      {{"render", "round", "--set", "Nope=1", "-o", Path("a.png")},
       kExitError,
       "sealmaker: unknown setting \"Nope\""},
      {{"render", "round", "--set", "CheckBox3=yes", "-o", Path("a.png")},
       kExitError,
       "sealmaker: inner-ring takes true or false"},
      {{"render", "round", "--set", "SpinEdit4=99999", "-o", Path("a.png")},
       kExitError,
       "sealmaker: width-mm takes a whole number from 20 to 100, not \"99999\""},
      {{"render", "round", "--set", "SpinEdit4", "-o", Path("a.png")},
       kExitUsage,
       "sealmaker: --set takes NAME=VALUE"},
      {{"render", "round"}, kExitUsage, "sealmaker: render needs -o OUT"},
      {{"render", "round", "-o", Path("a.xyz")}, kExitUsage, "sealmaker: the output's extension"},
      {{"draw", "round"}, kExitUsage, "sealmaker: unknown command"},
      {{"render", "round", "-o", dir_.filePath("missing/a.png")},
       kExitError,
       "sealmaker: Cannot create file"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.arguments), c.status) << c.arguments.join(' ').toStdString();
    EXPECT_TRUE(err_.startsWith(QString::fromUtf8(c.message))) << err_.toStdString();
    EXPECT_FALSE(QFile::exists(Path("a.png")));
  }
}

TEST_F(CommandLine, AFailedRenderKeepsTheFileItWasToReplace) {
  ASSERT_EQ(Run({"render", "round", "-o", Path("keep.png")}), kExitDone);
  // Bytes are kept rather than pixels, so that a file rewritten with the same picture in another
  // encoding would also count as a change.
  const QByteArray before = [&] {
    QFile f(Path("keep.png"));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  // A template's lines are read as the controls read them, unchecked: a width of 99999 mm
  // reaches the renderer, which refuses to draw it.
  ASSERT_EQ(Run({"template", "round", "-o", Path("base.tpl")}), kExitDone);
  // A line's position decides which setting it holds, so the value is replaced in place and the
  // number of lines stays as it was.
  QStringList lines = templates::ReadTemplateFile(Path("base.tpl"));
  lines[4] = QStringLiteral("99999");  // the seal's width
  // The file goes back as UTF-8 with a byte order mark and CRLF between the lines. The command has
  // to read this form as well as its own templates in code page 936.
  Write("wide.tpl", "\xEF\xBB\xBF" + lines.join(u"\r\n").toUtf8());
  // --set would stop 99999 at its range of 20 to 100, so the width goes in through -t and the
  // failure comes when the seal is drawn, after the arguments have been accepted.
  EXPECT_EQ(Run({"render", "round", "-t", Path("wide.tpl"), "-o", Path("keep.png")}), kExitError);
  EXPECT_TRUE(err_.startsWith(QStringLiteral("sealmaker: The seal is too large to draw")))
      << err_.toStdString();
  QFile after(Path("keep.png"));
  ASSERT_TRUE(after.open(QIODevice::ReadOnly));
  EXPECT_EQ(after.readAll(), before);
}

// Legal values that shrink an arc's reference ellipse to nothing on a small seal: that arc text
// is left out, the ring and the main text are drawn, and the command succeeds.
TEST_F(CommandLine, AnArcWithZeroRadiusIsLeftOutOfALegalSeal) {
  // CheckBox3 turns the inner ring on and RadioButton2 sets rider3-mode to arc; the number beside
  // each leaves the arc no radius at the 20 mm size used below.
  const QStringList cases[] = {
      {"--set", "CheckBox3=True", "--set", "EdtCircleSpace3=38"},
      {"--set", "RadioButton2=True", "--set", "SpinEdit7=22"},
  };
  for (const QStringList& settings : cases) {
    SCOPED_TRACE(settings.join(u' ').toStdString());
    ASSERT_EQ(Run(QStringList{"render", "round", "--set", "SpinEdit4=20", "--set", "SpinEdit5=20"} +
                  settings + QStringList{"-o", Path("small.png")}),
              kExitDone)
        << err_.toStdString();
    // Leaving the arc text out is silent: not even a warning may appear.
    EXPECT_TRUE(err_.isEmpty()) << err_.toStdString();
    const QImage seal(Path("small.png"));
    // 20 / 25.4 * 96 = 75.6, which rounds to 76; cutting off the fraction would give 75.
    ASSERT_EQ(seal.size(), QSize(76, 76));
    EXPECT_EQ(seal.pixel(1, 38) & 0xFFFFFF, 0xFF0000u);  // the ring's left edge
    // The box is 56 columns by 16 rows, 896 pixels. A count with a low threshold shows that text
    // was drawn without tying the test to exact glyph shapes.
    int mainTextInk = 0;  // red pixels between the ring and the centre pattern, above it
    for (int y = 6; y < 22; ++y) {
      // A pixel adds 1 when it is strong in red and weak in green. White paper has a green of 255,
      // and pale antialiased edges with a green of 100 or more are left out too.
      for (int x = 10; x < 66; ++x)
        mainTextInk += qRed(seal.pixel(x, y)) > 200 && qGreen(seal.pixel(x, y)) < 100;
    }
    EXPECT_GT(mainTextInk, 20);
  }
}

TEST_F(CommandLine, PatternsWritesTheSheetOfAColourList) {
  ASSERT_EQ(Run({"patterns", "--color", "green", "-o", Path("green.png")}), kExitDone)
      << err_.toStdString();
  const QImage sheet(Path("green.png"));
  EXPECT_EQ(sheet.size(), QSize(368, 736));
  EXPECT_EQ(sheet.pixel(367, 735) & 0xFFFFFF, 0xFFFFFFu);  // cell 31 holds no picture
  // An unknown colour name after --color is a usage mistake, unlike a --set value out of range,
  // which ends in kExitError.
  EXPECT_EQ(Run({"patterns", "--color", "pink", "-o", Path("pink.png")}), kExitUsage);
  EXPECT_FALSE(QFile::exists(Path("pink.png")));
}

TEST_F(CommandLine, SquareSealsRenderAsPngAndGif) {
  ASSERT_EQ(Run({"render", "square", "-o", Path("sq.png")}), kExitDone) << err_.toStdString();
  EXPECT_EQ(QImage(Path("sq.png")).size(), QSize(87, 93));
  // RBblue is the square tab's control name for what the round tab calls Blue.
  ASSERT_EQ(Run({"render", "square", "--set", "RBblue=True", "-o", Path("sq.gif")}), kExitDone);
  const QImage gif(Path("sq.gif"));
  EXPECT_EQ(gif.size(), QSize(87, 93));
  EXPECT_EQ(Run({"render", "square", "-o", Path("sq.bmp")}), kExitUsage);  // round seals only
  // 99 is a whole number but outside 3 to 10. The command line is well formed, so the status is
  // kExitError, where the .bmp output above is kExitUsage.
  EXPECT_EQ(Run({"render", "square", "--set", "ComboBox2=99", "-o", Path("no.png")}), kExitError);
  EXPECT_TRUE(err_.startsWith(
      QStringLiteral("sealmaker: frame-pen takes a whole number from 3 to 10, not \"99\"")));
  EXPECT_FALSE(QFile::exists(Path("no.png")));
}

TEST_F(CommandLine, TemplatesRoundTripAndMustFitTheirTab) {
  // Blue differs from the default red, so a template that lost the colour would render another
  // picture.
  ASSERT_EQ(Run({"template", "round", "--set", "Blue=True", "--set", "RadioButton2=True", "-o",
                 Path("arc.tpl")}),
            kExitDone)
      << err_.toStdString();
  ASSERT_EQ(Run({"render", "round", "-t", Path("arc.tpl"), "-o", Path("from-template.png")}),
            kExitDone);
  ASSERT_EQ(Run({"render", "round", "--set", "Blue=True", "--set", "RadioButton2=True", "-o",
                 Path("direct.png")}),
            kExitDone);
  // QImage compares pixels, and two null images compare equal, so both renders must be known to
  // have succeeded before this line.
  EXPECT_EQ(QImage(Path("from-template.png")), QImage(Path("direct.png")));

  // Neither tab takes the other's template, a preset included.
  ASSERT_EQ(Run({"template", "square", "-o", Path("square.tpl")}), kExitDone);
  // square.tpl and arc.tpl come from the steps above. SEALMAKER_PRESETS_DIR has to be defined as a
  // string literal, since it is joined to the file name at compile time.
  const struct {
    const char* tab;
    QString seal;
  } mismatches[] = {{"round", Path("square.tpl")},
                    {"square", Path("arc.tpl")},
                    {"square", QStringLiteral(SEALMAKER_PRESETS_DIR "/company-42mm.tpl")}};
  for (const auto& mismatch : mismatches) {
    SCOPED_TRACE(mismatch.seal.toStdString());
    EXPECT_EQ(Run({"render", mismatch.tab, "-t", mismatch.seal, "-o", Path("no.png")}), kExitError);
    EXPECT_TRUE(err_.startsWith(QStringLiteral("sealmaker: 打开模板失败，与此界面不匹配！")))
        << err_.toStdString();
    EXPECT_FALSE(QFile::exists(Path("no.png")));
  }
}

// "-" as the output needs --format where the command writes more than one format; --format must
// be one the command writes, and agree with the output's name. Each mistake is a usage error that
// writes nothing.
TEST_F(CommandLine, OutputFormatMistakesAreUsageErrors) {
  // The batch case needs a readable CSV, so that "-o -" is what it fails on. This is also the one
  // file that the directory listing in the loop expects.
  Write("rows.csv", "TntEdit1\na\n");
  // The format is checked before the document is read: in.pdf does not exist, and the stamp case
  // still expects the usage error about png.
  const struct {
    QStringList arguments;
    QString message;
  } cases[] = {
      {{"render", "round", "-o", "-"},
       "-o - (standard output) needs --format png, gif, bmp or svg"},
      {{"render", "square", "-o", "-", "--format", "bmp"},
       "the square seal is written as png, gif or svg, not bmp"},
      {{"render", "round", "-o", Path("seal.png"), "--format", "gif"},
       QStringLiteral("the output %1 ends in .png, but --format says gif").arg(Path("seal.png"))},
      {{"render", "round", "-o", "-", "--format", "jpeg"},
       "--format takes png, svg, gif, bmp, pdf, tpl or json, not \"jpeg\""},
      {{"render", "round", "-o", "-", "--format", "gif", "--transparent"},
       "--transparent takes a .png output"},
      {{"template", "round", "-o", "-", "--format", "png"}, "template writes tpl or json, not png"},
      {{"patterns", "-o", "-", "--format", "svg"}, "the sheet is written as .png"},
      {{"stamp", Path("in.pdf"), "--shape", "round", "--page", "1", "--at", "5,5", "-o", "-",
        "--format", "png"},
       "stamp writes pdf, not png"},
      {{"batch", "round", "--csv", Path("rows.csv"), "-o", "-"},
       "a batch writes one file per row, which standard output (-o -) cannot take"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(u' ').toStdString());
    EXPECT_EQ(Run(c.arguments), kExitUsage);
    // The newline and "usage: " after the message pin its end, so extra words on the first line
    // would fail.
    EXPECT_TRUE(err_.startsWith(QStringLiteral("sealmaker: %1\nusage: ").arg(c.message)))
        << err_.toStdString();
    // With "-o -" the result would go to standard output, so nothing may show up there either.
    EXPECT_TRUE(out_.isEmpty());
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{"rows.csv"});
  }
  // A name without an extension takes its format from --format.
  ASSERT_EQ(Run({"render", "round", "-o", Path("seal"), "--format", "gif"}), kExitDone)
      << err_.toStdString();
  // The file keeps the name it was given, with no .gif added, so its first six bytes have to tell
  // which format was written.
  EXPECT_TRUE(Read("seal").startsWith("GIF89a"));
}

// A seal file that cannot be read is not taken for one that does not fit: the message says what
// is wrong with the file, whichever command reads it.
TEST_F(CommandLine, ASealFileThatCannotBeReadSaysWhy) {
  // A directory exists under a template's name but cannot be read as a file, so its message
  // differs from the one for a missing file. QDir::Files keeps it out of the listing in the loop.
  ASSERT_TRUE(QDir(dir_.path()).mkdir("folder.tpl"));
  const QString missing = QStringLiteral("sealmaker: cannot read %1: no such file\n");
  // The stamp case lacks in.pdf as well, yet its message names SEAL.tpl: the seal file's error has
  // to come first.
  const struct {
    QStringList arguments;
    QString message;
  } cases[] = {
      {{"render", "round", "-t", Path("SEAL.tpl"), "-o", Path("no.png")},
       missing.arg(Path("SEAL.tpl"))},
      {{"template", "square", "-t", Path("seal.json"), "-o", Path("no.tpl")},
       missing.arg(Path("seal.json"))},
      {{"batch", "round", "-t", Path("SEAL.tpl"), "--csv", Path("rows.csv"), "-o",
        Path("{TntEdit1}.png")},
       missing.arg(Path("SEAL.tpl"))},
      {{"stamp", Path("in.pdf"), "-t", Path("SEAL.tpl"), "--page", "1", "--at", "50,50", "-o",
        Path("no.pdf")},
       missing.arg(Path("SEAL.tpl"))},
      {{"render", "round", "-t", Path("folder.tpl"), "-o", Path("no.png")},
       QStringLiteral("sealmaker: Cannot open file \"%1\". Is a directory\n")
           .arg(Path("folder.tpl"))},
  };
  // With the CSV in place, the missing seal file is the batch case's one fault.
  Write("rows.csv", "TntEdit1\na\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(u' ').toStdString());
    EXPECT_EQ(Run(c.arguments), kExitError);
    // The whole text is compared, so no usage may follow the message here.
    EXPECT_EQ(err_, c.message);
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{"rows.csv"});
  }
}

// A template keeps its values in code page 936: a character outside it would come back as "?",
// so the template is refused, naming the setting, and the file it was to replace stays. A JSON
// seal file holds any character.
TEST_F(CommandLine, TemplatesRefuseCharactersOutsideCodePage936) {
  // A setting goes by its public name, such as text, or its control name, such as EdtRider1, which
  // the message turns into rider1-text.
  struct Case {
    const char* tab;
    const char* setting;
    const char* message;
  };
  // 𠀀 and 😀 take two UTF-16 units each in a QString; the message has to show the whole character,
  // not half of the pair.
  const Case cases[] = {
      {"round", "text=北京𠀀公司",
       "sealmaker: text cannot be stored in a template: 𠀀 is outside code page 936\n"},
      {"round", "EdtRider1=附文😀",
       "sealmaker: rider1-text cannot be stored in a template: 😀 is outside code page 936\n"},
      {"square", "text=澄𠀀",
       "sealmaker: text cannot be stored in a template: 𠀀 is outside code page 936\n"},
  };
  // Marker bytes will do instead of a template, because the command is to replace this file, not
  // read it.
  Write("kept.tpl", "kept");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    const QStringList seal = {"template", c.tab, "--set", QString::fromUtf8(c.setting)};
    EXPECT_EQ(Run(seal + QStringList{"-o", Path("kept.tpl")}), kExitError);
    EXPECT_EQ(err_, QString::fromUtf8(c.message));
    EXPECT_EQ(Read("kept.tpl"), QByteArray("kept"));
    ASSERT_EQ(Run(seal + QStringList{"-o", Path("seal.json")}), kExitDone) << err_.toStdString();
    // Takes what follows the first "=": "text=澄𠀀" gives "澄𠀀". The search below is for the
    // characters themselves, so the JSON has to hold them unescaped.
    const QString value = QString::fromUtf8(c.setting).section(u'=', 1);
    EXPECT_TRUE(QString::fromUtf8(Read("seal.json")).contains(value));
  }
}

TEST_F(CommandLine, BatchMakesOneSealPerRowAndNeedsItsInputs) {
  QFile csv(Path("rows.csv"));
  ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
  // The header names the columns; one title is quoted and the other is not, and both rows have to
  // be read.
  csv.write("TntEdit1,EdtSignTitle\nfinance,\"甲公司\"\ncontract,乙公司\n");
  // Closing flushes QFile's buffer; without it the command could find the file empty.
  csv.close();
  // {TntEdit1} stands for the row's cell in that column, so the rows finance and contract become
  // finance.png and contract.png.
  ASSERT_EQ(Run({"batch", "round", "--csv", Path("rows.csv"), "-o", Path("{TntEdit1}.png")}),
            kExitDone)
      << err_.toStdString();
  EXPECT_EQ(QImage(Path("finance.png")).size(), QSize(151, 151));
  EXPECT_EQ(QImage(Path("contract.png")).size(), QSize(151, 151));
  // Without --csv there are no rows to work on, which is a usage mistake and not an empty batch.
  EXPECT_EQ(Run({"batch", "round", "-o", Path("{TntEdit1}.png")}), kExitUsage);

  ASSERT_EQ(Run({"batch", "round", "--csv", Path("rows.csv"), "-o", Path("clear-{TntEdit1}.png"),
                 "--transparent"}),
            kExitDone)
      << err_.toStdString();
  // Pixel (2, 2) lies in the corner outside the round seal, so it has to be fully transparent.
  EXPECT_EQ(qAlpha(QImage(Path("clear-finance.png")).pixel(2, 2)), 0);
  EXPECT_EQ(Run({"batch", "round", "--csv", Path("rows.csv"), "-o", Path("{TntEdit1}.gif"),
                 "--transparent"}),
            kExitUsage);
}

// One line per readable setting: name, control names, captions, default, allowed values.
TEST_F(CommandLine, SettingsListsEveryNameWithItsControlCaptionDefaultAndValues) {
  ASSERT_EQ(Run({"settings", "round"}), kExitDone);
  // Skipping empty parts drops the piece after the last newline, which would count as one more
  // setting. The total expected next is 55 + 1 lines, less 3 for the colours and 1 for the rider's
  // modes, which leaves 52; adding 5, 13, 1 and 7 gives 78. A new setting has to raise it.
  QStringList lines = out_.split(u'\n', Qt::SkipEmptyParts);
  // The 55 template lines and SpinEdit25, the colours and the rider's two modes as one each, the
  // arc layout's five (text-fit, inner-text-fit, arc-spacing, inner-text-font, rider-font), the
  // code line's and the millimetres' 13, rider3-font, and the wear's seven (age, age-seed,
  // rough-edge and the security lines' four).
  EXPECT_EQ(lines.size(), 78);
  EXPECT_TRUE(lines.contains(QStringLiteral("age\tSealAge\t做旧程度：\t0\t0..100")));
  EXPECT_TRUE(lines.contains(
      QStringLiteral("code-height-mm\tCodeHeightMm\t编码字高：\t3.000\t0.000..50.000|\"\"")));
  // Two tabs in a row are an empty default, and |"" at the end says that the value may be left
  // empty.
  EXPECT_TRUE(lines.contains(
      QStringLiteral("star-diameter-mm\tStarDiameterMm\t五角星直径：\t\t0.000..100.000|\"\"")));
  EXPECT_TRUE(lines.contains(QStringLiteral("width-mm\tSpinEdit4\t印章宽度：\t40\t20..100")));
  EXPECT_TRUE(
      lines.contains(QStringLiteral("double-ring-thickness\tSpinEdit25\t厚度：\t4\t1..100")));
  EXPECT_TRUE(
      lines.contains(QStringLiteral("pattern-shown\tCheckBox4\t有无图案\ttrue\ttrue|false")));
  // A setting spread over several radio buttons joins their control names and captions with "|" in
  // the same order, while its value is a single word.
  EXPECT_TRUE(lines.contains(QStringLiteral(
      "color\tRed|Blue|Green|Purple\t红色|蓝色|绿色|紫色\tred\tred|blue|green|purple")));
  EXPECT_TRUE(lines.contains(
      QStringLiteral("rider3-mode\tRadioButton1|RadioButton2\t平行|弧形\tline\tline|arc")));
  EXPECT_TRUE(lines.contains(
      QStringLiteral("text-offset\tFloatEdit1\t偏移：\t0.000\t-9999.999..9999.999")));
  // The list of pattern names goes on after "star|", so this start of a line is searched for in
  // out_; lines.contains would need the whole line.
  EXPECT_TRUE(out_.contains(QStringLiteral("pattern\tComboBoxEx1\t中心图案：\tstar\t0..24|star|")));
  ASSERT_EQ(Run({"settings", "square"}), kExitDone);
  // out_ now holds the square tab's listing, so it has to be split again.
  lines = out_.split(u'\n', Qt::SkipEmptyParts);
  // The 15 template lines' 12 names, the millimetre seal's five and the wear's seven.
  EXPECT_EQ(lines.size(), 24);
  EXPECT_TRUE(lines.contains(QStringLiteral("age\tSealAge\t做旧程度：\t0\t0..100")));
  EXPECT_TRUE(lines.contains(QStringLiteral("text\tEdit1\t印章正文：\t澄岫岚垣\ttext")));
  EXPECT_TRUE(
      lines.contains(QStringLiteral("text-weight\tComboBox8\t字体粗细：\tregular\tbold|regular")));
  EXPECT_TRUE(lines.contains(QStringLiteral("column-chars\tComboBox9\t排版方式：\t2\t1..6")));
  EXPECT_TRUE(lines.contains(QStringLiteral("char-step\tComboBox10\t汉字间隔：\t6\t0..13")));
  EXPECT_TRUE(lines.contains(QStringLiteral(
      "columns\tComboColumns\t排列顺序：\tleft-to-right\tleft-to-right|right-to-left")));
  EXPECT_TRUE(
      lines.contains(QStringLiteral("suffix\tComboSuffix\t名章后缀：\tnone\tnone|印|之印")));
}

}  // namespace
}  // namespace sealmaker::cli
