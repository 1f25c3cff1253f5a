// SPDX-License-Identifier: GPL-3.0-or-later
// Scripts name settings by readable names, by the window's control names, or in a JSON seal file;
// all three must draw the same seal, and every mistake must name what is wrong.
#include "support/command_fixture.h"

namespace sealmaker::cli {
namespace {

// Both helpers go through the fixture's Run, so after them out_ and err_ belong to the helper's
// run and no longer to the test's own. A message must be checked before the next Render or Listed.
class ReadableSettings : public testing::CommandFixture {
 protected:
  // The bytes `render TAB` writes with `arguments` added.
  QByteArray Render(const QString& tab, const QStringList& arguments, const char* extension) {
    // The extension alone picks the picture format. Calls with the same extension share one file,
    // so callers compare the returned bytes and not the files.
    const QString name = QStringLiteral("seal.") + QLatin1StringView(extension);
    // With the earlier picture gone, a render that writes nothing cannot pass for the one before
    // it.
    QFile::remove(Path(name));
    // ASSERT_EQ works only in functions that return void, so a failure here is recorded and the
    // helper goes on; callers that need a picture check the bytes themselves.
    EXPECT_EQ(Run(QStringList{"render", tab} + arguments + QStringList{"-o", Path(name)}),
              kExitDone)
        << err_.toStdString();
    return Read(name);
  }
  // The lines of `settings TAB`, each split at its tabs.
  QList<QStringList> Listed(const QString& tab) {
    EXPECT_EQ(Run({"settings", tab}), kExitDone);
    QList<QStringList> rows;
    // Skipping empty parts drops the piece after the last newline. The split at tabs below keeps
    // its empty fields, so a setting whose default is empty still has all its columns.
    for (const QString& line : out_.split(u'\n', Qt::SkipEmptyParts))
      rows.append(line.split(u'\t'));
    return rows;
  }
};

// The same value by its readable name, by its control's name and in a JSON file draws the same
// bytes, on both tabs.
TEST_F(ReadableSettings, ReadableNamesControlNamesAndJsonDrawTheSameSeal) {
  // One value in three spellings: two NAME=VALUE arguments for --set and a whole JSON file.
  struct Case {
    const char* tab;
    const char* readable;
    const char* control;
    QByteArray json;
  };
  // The spellings differ where a control holds something other than the readable value. ComboBox9
  // counts its entries from 0, so column-chars=3 is ComboBox9=2; a colour is a button of its own,
  // so color=blue is Blue=True; the weight is the control's Chinese word. The number 0.25 is also
  // written 0.250, which must make no difference.
  const Case cases[] = {
      {"round", "dpi=150", "SpinEdit13=150", R"({"dpi": 150})"},
      {"round", "color=blue", "Blue=True", R"({"color": "blue"})"},
      {"round", "pattern=map", "ComboBoxEx1=7", R"({"pattern": "map"})"},
      {"round", "pattern=none", "ComboBoxEx1=-1", R"({"pattern": "none"})"},
      {"round", "pattern=12", "ComboBoxEx1=12", R"({"pattern": 12})"},
      {"round", "rider3-mode=arc", "RadioButton2=True", R"({"rider3-mode": "arc"})"},
      {"round", "double-ring=true", "CheckBox2=True", R"({"double-ring": true})"},
      {"round", "text-offset=0.25", "FloatEdit1=0.250", R"({"text-offset": 0.25})"},
      {"round", "text=北京某某有限公司", "EdtSignTitle=北京某某有限公司",
       R"({"text": "北京某某有限公司"})"},
      // A text that reads like keys holds no key.
      {"round", R"(text="dpi":1,"dpi":2)", R"(EdtSignTitle="dpi":1,"dpi":2)",
       R"({"text": "\"dpi\":1,\"dpi\":2"})"},
      {"square", "text-size=20", "ComboBox7=20", R"({"text-size": 20})"},
      {"square", "column-chars=3", "ComboBox9=2", R"({"column-chars": 3})"},
      {"square", "text-weight=bold", "ComboBox8=粗体", R"({"text-weight": "bold"})"},
      {"square", "char-step=10", "ComboBox10=10", R"({"char-step": 10})"},
      {"square", "frame-width=120", "SpinEdit19=120", R"({"frame-width": 120})"},
      {"square", "color=green", "RBGreen=True", R"({"color": "green"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.readable);
    const QString tab = QString::fromLatin1(c.tab);
    // The file holds a single key. It can match the --set picture only if every setting it leaves
    // out keeps its default.
    Write("seal.json", c.json);
    // Values may hold Chinese text, so they are read as UTF-8; the tab names are plain ASCII.
    const QByteArray readable = Render(tab, {"--set", QString::fromUtf8(c.readable)}, "gif");
    // Failed renders could all come back empty and so compare equal, hence the stop here.
    ASSERT_FALSE(readable.isEmpty());
    // Without this check a setting ignored in all three spellings would pass.
    EXPECT_NE(readable, Render(tab, {}, "gif"));  // the value makes a difference
    EXPECT_EQ(Render(tab, {"--set", QString::fromUtf8(c.control)}, "gif"), readable);
    EXPECT_EQ(Render(tab, {"-t", Path("seal.json")}, "gif"), readable);
  }
}

// Every name `settings` lists takes the default it lists, and that draws the default seal.
TEST_F(ReadableSettings, EveryListedNameTakesItsListedDefault) {
  for (const QString tab : {"round", "square"}) {
    // The reference is drawn once per tab and kept as bytes, because each Render below replaces
    // the file it came from.
    const QByteArray plain = Render(tab, {}, "png");
    // Listed returns rows of its own, so the renders inside the loop may replace out_ while the
    // rows are still being walked.
    for (const QStringList& row : Listed(tab)) {
      // Column 0 is the name and column 3 the default; the count is asserted first because both
      // are then read by index.
      ASSERT_EQ(row.size(), 5) << row.join(u' ').toStdString();
      SCOPED_TRACE((tab + u' ' + row[0] + u'=' + row[3]).toStdString());
      // An empty default is passed as "name=" with nothing after it, so an empty value has to be
      // accepted there too.
      EXPECT_EQ(Render(tab, {"--set", row[0] + u'=' + row[3]}, "png"), plain);
    }
  }
}

// A value given by a control's name is checked as the readable name's value is; the message
// names the readable setting, and the control where it takes other values.
TEST_F(ReadableSettings, AMistakeNamesTheSettingAndSuggestsTheNearest) {
  // The message is a part of the error text and is looked for anywhere in it, so a row can leave
  // out the wording it does not test.
  struct Case {
    QStringList arguments;
    const char* message;
  };
  // Several values lie one step past their range: pattern=25 against 0..24, text-size=31 against
  // 8..30, ComboBox9=6 against 0..5. Suggestions are tested from both sides: "width" is near three
  // names and lists them all, while "zzzz" is near none and gets only the pointer to the settings
  // command. For SpinEdit99 any suggestion will do.
  const Case cases[] = {
      {{"render", "round", "--set", "widht-mm=30"},
       "unknown setting \"widht-mm\"; did you mean width-mm? (see: sealmaker settings round)"},
      {{"render", "round", "--set", "colour=blue"},
       "unknown setting \"colour\"; did you mean color?"},
      {{"render", "round", "--set", "width=30"},
       "unknown setting \"width\"; did you mean width-mm, text-char-width or lines-width?"},
      {{"render", "round", "--set", "SpinEdit99=1"}, "did you mean "},
      {{"render", "square", "--set", "frame-hieght=90"}, "did you mean frame-height?"},
      {{"render", "round", "--set", "zzzz=1"},
       "unknown setting \"zzzz\" (see: sealmaker settings round)"},
      {{"render", "round", "--set", "dpi=500"},
       "dpi takes a whole number from 96 to 200, not \"500\""},
      {{"render", "round", "--set", "dpi=abc"}, "dpi takes a whole number from 96 to 200"},
      {{"render", "round", "--set", "color=pink"},
       "color takes red, blue, green or purple, not \"pink\""},
      {{"render", "round", "--set", "double-ring=maybe"}, "double-ring takes true or false"},
      {{"render", "round", "--set", "pattern=25"}, "pattern takes a picture's number 0..24"},
      {{"render", "round", "--set", "text-offset=1e9"},
       "text-offset takes a number from -9999.999 to 9999.999"},
      {{"render", "square", "--set", "text-size=31"},
       "text-size takes a whole number from 8 to 30"},
      {{"render", "square", "--set", "text-weight=heavy"}, "text-weight takes bold or regular"},
      // Just past the longest name is still a slip of the keys.
      {{"render", "round", "--set", "inner-text-tilt-rightt=1"},
       "did you mean inner-text-tilt-right?"},
      {{"render", "round", "--set", "SpinEdit13=abc"},
       "dpi takes a whole number from 96 to 200, not \"abc\""},
      {{"render", "round", "--set", "SpinEdit4=-5"},
       "width-mm takes a whole number from 20 to 100, not \"-5\""},
      {{"render", "round", "--set", "FloatEdit1=1e9"},
       "text-offset takes a number from -9999.999 to 9999.999, not \"1e9\""},
      {{"render", "round", "--set", "CheckBox2=maybe"}, "double-ring takes true or false"},
      {{"render", "round", "--set", "Blue=blue"},
       "color given as Blue takes true or false, not \"blue\""},
      {{"render", "round", "--set", "ComboBoxEx1=star"},
       "pattern given as ComboBoxEx1 takes a whole number from -1 to 24, not \"star\""},
      {{"render", "square", "--set", "ComboBox9=6"},
       "column-chars given as ComboBox9 takes a whole number from 0 to 5, not \"6\""},
      {{"render", "square", "--set", "ComboBox8=bold"},
       "text-weight given as ComboBox8 takes 粗体 or 常规, not \"bold\""},
      {{"render", "square", "--set", "CombFont2=No Such Face"},
       "font: no installed font family is called \"No Such Face\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.join(u' ').toStdString());
    // A wrong setting name or value ends with kExitError; kExitUsage is for mistakes in the
    // command line itself, as the help test below shows.
    EXPECT_EQ(Run(c.arguments + QStringList{"-o", Path("no.png")}), kExitError);
    EXPECT_TRUE(err_.contains(QString::fromUtf8(c.message))) << err_.toStdString();
    // A refused value must leave no picture behind, not even one drawn with the default in its
    // place.
    EXPECT_FALSE(QFile::exists(Path("no.png")));
  }
}

// A JSON file's mistake names the file and the key; nothing is written.
TEST_F(ReadableSettings, JsonTypeAndRangeErrorsNameTheKey) {
  struct Case {
    QByteArray json;
    const char* message;
  };
  const Case cases[] = {
      {R"({"dpi": "150"})",
       "seal.json: dpi takes a whole number from 96 to 200, not the text \"150\""},
      {R"({"dpi": 150.5})", "dpi takes a whole number from 96 to 200, not 150.5"},
      {R"({"dpi": 201})", "dpi takes a whole number from 96 to 200, not \"201\""},
      {R"({"double-ring": "true"})", "double-ring takes true or false, not the text \"true\""},
      {R"({"text": 5})", "text takes a text, not 5"},
      {R"({"color": null})", "color takes red, blue, green or purple, not null"},
      {R"({"width-mm": [40]})", "width-mm takes a whole number from 20 to 100, not a list"},
      {R"({"widht-mm": 40})", "unknown setting \"widht-mm\"; did you mean width-mm?"},
      {R"({"dpi": 150, "SpinEdit13": 120})", "dpi is given twice, as SpinEdit13 and dpi"},
      {R"({"dpi": 100, "dpi": 150})", "seal.json: the key \"dpi\" is given more than once"},
      {R"({"dpi": "x", "dpi": 150})", "the key \"dpi\" is given more than once"},
      {R"({"d\u0070i": 100, "dpi": 150})", "the key \"dpi\" is given more than once"},
      {R"({"seal": "round", "seal": "round"})", "the key \"seal\" is given more than once"},
      {R"({"text": {"a": 1, "a": 2}})", "the key \"a\" is given more than once"},
      {R"({"SpinEdit13": "abc"})",
       "seal.json: dpi takes a whole number from 96 to 200, not \"abc\""},
      {R"({"SpinEdit4": -5})", "width-mm takes a whole number from 20 to 100, not \"-5\""},
      {R"({"Blue": [true]})", "color given as Blue takes true or false, not a list"},
      {R"({"seal": "square"})", "the file is a square seal's, not a round seal's"},
      {R"({"seal": "oval"})", "seal takes \"round\" or \"square\""},
      {R"({"dpi": 150)", "seal.json: not JSON: "},
      {R"([{"dpi": 150}])", "a JSON seal file holds one object"},
      {"", "seal.json: not JSON: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json.toStdString());
    // The name stays the same for every case because the messages quote it; the last case writes
    // an empty file.
    Write("seal.json", c.json);
    EXPECT_EQ(Run({"render", "round", "-t", Path("seal.json"), "-o", Path("no.png")}), kExitError);
    EXPECT_TRUE(err_.contains(QString::fromUtf8(c.message))) << err_.toStdString();
    EXPECT_FALSE(QFile::exists(Path("no.png")));
  }
}

// `template -o x.json` writes every setting; the file draws the seal it was written from and
// writes itself again byte for byte. A .tpl output stays a template.
TEST_F(ReadableSettings, JsonSealFilesHoldEverySettingAndRoundTrip) {
  // An empty lostByTemplates means a template keeps all of the case's settings, and it decides
  // below whether writing the .tpl must succeed. The round text holds quotes and a backslash,
  // which JSON has to escape and read back. The round case has to stay first: its check that a.tpl
  // does not exist would trip over the file the square case writes.
  const struct {
    const char* tab;
    QStringList settings;
    QString lostByTemplates;  // the settings a template cannot keep, as the refusal names them
  } cases[] = {
      {"round",
       {"--set", "color=purple", "--set", "pattern=railway", "--set", "rider3-mode=arc", "--set",
        "double-ring=true", "--set", "double-ring-thickness=7", "--set", "inner-text-offset=-1.5",
        "--set", "text=印章\"引号\"\\"},
       "double-ring-thickness"},
      {"square",
       {"--set", "text-weight=bold", "--set", "column-chars=1", "--set", "color=blue"},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tab);
    const QString tab = QString::fromLatin1(c.tab);
    ASSERT_EQ(Run(QStringList{"template", tab} + c.settings + QStringList{"-o", Path("a.json")}),
              kExitDone)
        << err_.toStdString();
    const QByteArray json = Read("a.json");
    EXPECT_TRUE(json.startsWith("{\n  \"seal\": \"" + tab.toLatin1() + "\",\n")) << json.data();
    // The newline and two spaces tie the match to a key of the outer object, and the closing quote
    // to the whole name, so "double-ring-thickness" does not count as "double-ring".
    for (const QStringList& row : Listed(tab)) {
      EXPECT_TRUE(json.contains("\n  \"" + row[0].toUtf8() + "\": ")) << row[0].toStdString();
    }
    EXPECT_EQ(Render(tab, {"-t", Path("a.json")}, "gif"), Render(tab, c.settings, "gif"));
    // No --set is repeated here, so whatever b.json holds beyond the defaults came from a.json.
    ASSERT_EQ(Run({"template", tab, "-t", Path("a.json"), "-o", Path("b.json")}), kExitDone);
    EXPECT_EQ(Read("b.json"), json);
    ASSERT_EQ(Run(QStringList{"template", tab} + c.settings + QStringList{"-o", Path("a.tpl")}),
              c.lostByTemplates.isEmpty() ? kExitDone : kExitError);
    if (c.lostByTemplates.isEmpty()) {
      // FF FE is the byte order mark of little-endian UTF-16, which tells a template from JSON
      // text.
      EXPECT_TRUE(Read("a.tpl").startsWith("\xFF\xFE"));
    } else {
      // A template would lose what only JSON seal files keep: refused, nothing written.
      EXPECT_EQ(err_, QStringLiteral("sealmaker: a template (.tpl) cannot keep %1; write a JSON "
                                     "seal file instead (--format json or an output ending in "
                                     ".json)\n")
                          .arg(c.lostByTemplates));
      EXPECT_FALSE(QFile::exists(Path("a.tpl")));
    }
  }
}

// The batch CSV's first row takes readable names as well as control names, and a seal file.
TEST_F(ReadableSettings, BatchColumnsTakeReadableNames) {
  // The header mixes a readable name with a control's name. The row's seal-name fills the output
  // pattern, so {seal-name}.gif becomes finance.gif.
  Write("rows.csv", "seal-name,color,SpinEdit13\nfinance,blue,150\n");
  Write("base.json", R"({"pattern": "map"})");
  ASSERT_EQ(Run({"batch", "round", "-t", Path("base.json"), "--csv", Path("rows.csv"), "-o",
                 Path("{seal-name}.gif")}),
            kExitDone)
      << err_.toStdString();
  // The single render needs the base file's pattern and every column of the row; leaving one out
  // would compare different seals.
  EXPECT_EQ(Read("finance.gif"), Render("round",
                                        {"--set", "pattern=map", "--set", "seal-name=finance",
                                         "--set", "color=blue", "--set", "dpi=150"},
                                        "gif"));
  // Both columns hold 150, so it is the repeated setting that is refused and not a conflict of
  // values.
  Write("rows.csv", "dpi,SpinEdit13\n150,150\n");
  EXPECT_EQ(Run({"batch", "round", "--csv", Path("rows.csv"), "-o", Path("{dpi}.gif")}),
            kExitError);
  EXPECT_TRUE(err_.contains(u"the CSV file's first row names dpi twice, as dpi and SpinEdit13"))
      << err_.toStdString();
  Write("rows.csv", "colour\nblue\n");
  EXPECT_EQ(Run({"batch", "round", "--csv", Path("rows.csv"), "-o", Path("{colour}.gif")}),
            kExitError);
  EXPECT_TRUE(err_.contains(u"names \"colour\", no setting; did you mean color?"))
      << err_.toStdString();
  // A bad value is reported by its row, counted from 1 after the header; the faults above lie in
  // the header and name no row.
  Write("rows.csv", "SpinEdit13\nabc\n");
  EXPECT_EQ(Run({"batch", "round", "--csv", Path("rows.csv"), "-o", Path("{SpinEdit13}.gif")}),
            kExitError);
  EXPECT_TRUE(err_.contains(u"row 1: dpi takes a whole number from 96 to 200, not \"abc\""))
      << err_.toStdString();
  Write("rows.csv", "color\npink\n");
  EXPECT_EQ(Run({"batch", "round", "--csv", Path("rows.csv"), "-o", Path("{color}.gif")}),
            kExitError);
  EXPECT_TRUE(err_.contains(u"row 1: color takes red, blue, green or purple, not \"pink\""))
      << err_.toStdString();
}

// Help that was asked for is a result: it goes to standard output with kExitDone and leaves the
// error output empty. A mistake in the command line gives kExitUsage and nothing on standard
// output, so a script reading that output never takes a complaint for data.
TEST_F(ReadableSettings, HelpAndVersionPrintToStandardOutput) {
  // Only the beginning of each text is compared, so the help can grow without changing these rows.
  // SEALMAKER_VERSION is a string literal joined to its neighbours when compiled.
  const struct {
    QStringList arguments;
    const char* start;
  } cases[] = {
      {{"--help"}, "Usage: sealmaker [FILE | COMMAND [OPTIONS]]\n"},
      {{"-h"}, "Usage: sealmaker [FILE | COMMAND [OPTIONS]]\n"},
      {{"help"}, "Usage: sealmaker [FILE | COMMAND [OPTIONS]]\n"},
      {{"--version"}, "sealmaker " SEALMAKER_VERSION "\n"},
      {{"help", "render"}, "Usage: sealmaker render round|square"},
      {{"render", "--help"}, "Usage: sealmaker render round|square"},
      {{"render", "round", "-h"}, "Usage: sealmaker render round|square"},
      {{"template", "--help"}, "Usage: sealmaker template round|square"},
      {{"batch", "--help"}, "Usage: sealmaker batch round|square"},
      {{"stamp", "--help"}, "Usage: sealmaker stamp IN.pdf|- (-t SEAL | --shape round|square)"},
      {{"help", "convert"}, "Usage: sealmaker convert IN.gif|IN.jpg|IN.bmp"},
      {{"settings", "--help"}, "Usage: sealmaker settings round|square"},
      {{"patterns", "--help"}, "Usage: sealmaker patterns"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(u' ').toStdString());
    EXPECT_EQ(Run(c.arguments), kExitDone);
    EXPECT_TRUE(out_.startsWith(QString::fromUtf8(c.start))) << out_.toStdString();
    EXPECT_TRUE(err_.isEmpty()) << err_.toStdString();
  }
  // Three kinds of usage mistake: an option the command does not have, help for a word that is no
  // command, and an unknown option with no command. Here --colour is an option, unlike the setting
  // "colour" after --set, which ends with kExitError.
  for (const QStringList& arguments : {QStringList{"render", "round", "--colour", "red"},
                                       QStringList{"help", "draw"}, QStringList{"--verbose"}}) {
    SCOPED_TRACE(arguments.join(u' ').toStdString());
    EXPECT_EQ(Run(arguments), kExitUsage);
    EXPECT_TRUE(out_.isEmpty());
  }
}

}  // namespace
}  // namespace sealmaker::cli
