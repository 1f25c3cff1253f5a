// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/batch_command.h"

#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>

namespace sealmaker::cli {
namespace {

// Runs the batch command through RunCommand, the same entry point the program uses, and judges it
// by its exit status, its error text and the files left on disk. A test writes rows.csv into its
// own temporary folder, calls RunBatch, then looks at err_, Files() and Read(). The expected
// pictures are not stored anywhere: Rendered makes them with the render command from the same
// values, so the tests hold the two commands to each other byte for byte. err_ holds the text of
// the latest RunBatch only, so it has to be checked before the next run.
class Batch : public ::testing::Test {
 protected:
  QString Path(const QString& name) const { return dir_.filePath(name); }

  // The file is closed when the method returns, so its bytes are on disk before RunBatch reads
  // them. A failed ASSERT here leaves only this method; the test itself goes on.
  void WriteCsv(const QByteArray& bytes) {
    QFile file(Path("rows.csv"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  // The batch command as the user runs it, so that a usage error gives its exit status.
  int RunBatch(const QString& tab, const QString& pattern, const QString& base = {}) {
    // A text stream on a string appends to it, so without this a second run in the same test would
    // also count the messages of the first.
    err_.clear();
    QString out;
    QTextStream outStream(&out);
    QTextStream err(&err_);
    // Only the path is completed here; the {NAME} parts of the pattern stay as they are for the
    // command to fill in.
    QStringList arguments{"batch", tab, "--csv", Path("rows.csv"), "-o", Path(pattern)};
    if (!base.isEmpty()) arguments << "-t" << base;
    return RunCommand(arguments, outStream, err);
  }

  // The file `render` writes for the same tab and values, for comparison.
  QByteArray Rendered(const QString& tab, const QStringList& sets, const QString& extension,
                      const QString& base = {}) {
    // The result gets a fixed name for each extension, so every call overwrites the one before.
    // That is why the bytes are returned and not the path.
    QStringList arguments{"render", tab, "-o", Path("rendered." + extension)};
    if (!base.isEmpty()) arguments << "-t" << base;
    for (const QString& set : sets)
      arguments << "--set" << set;
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(RunCommand(arguments, outStream, errStream), kExitDone) << err.toStdString();
    return Read("rendered." + extension);
  }

  // A file that cannot be opened reads as empty bytes, just like an empty file; use Files() to
  // tell whether a file is there at all.
  QByteArray Read(const QString& name) const {
    QFile file(Path(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  // Lists what the batch wrote, by taking away the names that the tests put there themselves. A
  // new helper file in this folder needs its name added here, or the comparisons with exact lists
  // fail. Folders and their contents are not listed.
  QStringList Files() const {
    QStringList names = QDir(dir_.path()).entryList(QDir::Files, QDir::Name);
    names.removeAll("rows.csv");
    names.removeAll("rendered.png");
    names.removeAll("rendered.gif");
    names.removeAll("rendered.svg");
    names.removeAll("base.tpl");
    return names;
  }

  QTemporaryDir dir_;
  QString err_;
};

// Each file is what `render` makes of the tab's defaults, the base template and the row's values.
TEST_F(Batch, EachRowWritesTheFileRenderWouldWrite) {
  struct Case {
    const char* tab;
    QByteArray csv;
    const char* pattern;
    // Name order can differ from row order, and sets has to follow it: in the square case the CSV
    // has 甲乙 first and 丙丁 second, but 丙丁.png sorts first, so its values come first in both lists.
    QStringList names;        // files written, in name order
    QList<QStringList> sets;  // each file's --set values, in the same order
    const char* extension;
  };
  // In the first case Blue goes False, True, False, so a colour carried over from row b would show
  // in c.png. The second fills two columns into one name, the third takes names outside ASCII, and
  // the last covers SVG.
  const Case cases[] = {
      {"round",
       "TntEdit1,SpinEdit4,Blue\na,42,False\nb,38,True\nc,40,False\n",
       "{TntEdit1}.png",
       {"a.png", "b.png", "c.png"},
       {{"TntEdit1=a", "SpinEdit4=42", "Blue=False"},
        {"TntEdit1=b", "SpinEdit4=38", "Blue=True"},
        {"TntEdit1=c", "SpinEdit4=40", "Blue=False"}},
       "png"},
      {"round",
       "SpinEdit4,SpinEdit5\n40,30\n45,30\n",
       "oval-{SpinEdit4}x{SpinEdit5}.gif",
       {"oval-40x30.gif", "oval-45x30.gif"},
       {{"SpinEdit4=40", "SpinEdit5=30"}, {"SpinEdit4=45", "SpinEdit5=30"}},
       "gif"},
      {"square",
       "Edit1,RBblue\n\xE7\x94\xB2\xE4\xB9\x99,True\n\xE4\xB8\x99\xE4\xB8\x81,False\n",
       "{Edit1}.png",
       {QString::fromUtf8("丙丁.png"), QString::fromUtf8("甲乙.png")},
       {{QString::fromUtf8("Edit1=丙丁"), "RBblue=False"},
        {QString::fromUtf8("Edit1=甲乙"), "RBblue=True"}},
       "png"},
      {"round",
       "TntEdit1,Blue\nx,True\n",
       "{TntEdit1}.svg",
       {"x.svg"},
       {{"TntEdit1=x", "Blue=True"}},
       "svg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    // This removes the folder itself too, hence the mkpath after it. Without a fresh folder,
    // Files() would still list the pictures of the case before.
    QDir(dir_.path()).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(dir_.path()));
    WriteCsv(c.csv);
    ASSERT_EQ(RunBatch(c.tab, c.pattern), kExitDone) << err_.toStdString();
    // Has to stop the test on a mismatch, since the loop below takes names and sets by the same
    // index.
    ASSERT_EQ(Files(), c.names);
    for (qsizetype i = 0; i < c.names.size(); ++i) {
      EXPECT_EQ(Read(c.names[i]), Rendered(c.tab, c.sets[i], c.extension))
          << c.names[i].toStdString();
    }
    // Both places take the same number, so three rows must give "[3/3] ", the progress of the last
    // row.
    EXPECT_TRUE(err_.contains(QStringLiteral("[%1/%1] ").arg(c.names.size())))
        << err_.toStdString();
  }
}

TEST_F(Batch, ValuesComeAfterTheBaseTemplate) {
  QString out;
  QTextStream outStream(&out);
  QTextStream errStream(&out);
  ASSERT_EQ(RunCommand({"template", "round", "--set", "Blue=True", "--set", "SpinEdit4=45", "-o",
                        Path("base.tpl")},
                       outStream, errStream),
            kExitDone)
      << out.toStdString();
  // The row sets the height alone, so the colour and the 45 can only come from the template.
  WriteCsv("SpinEdit5\n30\n");
  ASSERT_EQ(RunBatch("round", "{SpinEdit5}.png", Path("base.tpl")), kExitDone)
      << err_.toStdString();
  EXPECT_EQ(Read("30.png"), Rendered("round", {"SpinEdit5=30"}, "png", Path("base.tpl")));
  // Guards the check above: if both commands ignored the template, they would still agree with
  // each other, but then this picture would be the same as well.
  EXPECT_NE(Read("30.png"), Rendered("round", {"SpinEdit5=30"}, "png"));
}

// Quoted fields carry commas, quotes and line breaks into the seal; a byte-order mark does not
// spoil the first column's name.
TEST_F(Batch, QuotedFieldsAndByteOrderMark) {
  // The first field holds a comma, the second doubled quotes and a CRLF. Inside quotes that CRLF
  // belongs to the value and does not end the row, so this is one row and gives one file.
  WriteCsv(
      "\xEF\xBB\xBF"
      "TntEdit1,EdtSignTitle\r\n"
      "\"one,two\",\"say \"\"yes\"\"\r\nthen\"\r\n");
  ASSERT_EQ(RunBatch("round", "{TntEdit1}.png"), kExitDone) << err_.toStdString();
  EXPECT_EQ(Files(), QStringList{"one,two.png"});
  EXPECT_EQ(Read("one,two.png"),
            Rendered("round", {"TntEdit1=one,two", "EdtSignTitle=say \"yes\"\r\nthen"}, "png"));
}

// A row that fails is reported with its number and message; the rows around it are written.
TEST_F(Batch, ABadRowFailsAloneWithItsMessage) {
  struct Case {
    QByteArray row;  // TntEdit1,Blue,SpinEdit4,EdtCircleSpace
    const char* message;
  };
  // The last row needs its length of 18 given, because a QByteArray made from a plain literal
  // would end at the NUL after "nul". Control characters are expected as "?" in the message.
  const Case cases[] = {
      {"x,False,40", "3 fields where the first row has 4"},
      {"x,maybe,40,5", "color given as Blue takes true or false, not \"maybe\""},
      {"x,False,99999,5", "width-mm takes a whole number from 20 to 100, not \"99999\""},
      {"a/b,False,40,5", "{TntEdit1} value \"a/b\" holds \"/\" or \"..\""},
      {"..,False,40,5", "{TntEdit1} value \"..\" holds \"/\" or \"..\""},
      {",False,40,5", "{TntEdit1} is empty, so the row has no file name"},
      {"good,True,40,5", "good.png was already written by row 1"},
      {"tab\there,False,40,5", "{TntEdit1} value \"tab?here\" holds a control character"},
      {QByteArray("nul\0cut,False,40,5", 18),
       "{TntEdit1} value \"nul?cut\" holds a control character"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Both names recur in each case, so files left from the case before would hide a run that
    // wrote nothing.
    QFile::remove(Path("good.png"));
    QFile::remove(Path("after.png"));
    // The header is not counted: the bad row is the file's third line but row 2 of 3, between two
    // good ones.
    WriteCsv("TntEdit1,Blue,SpinEdit4,EdtCircleSpace\ngood,False,40,5\n" + c.row +
             "\nafter,False,40,5\n");
    EXPECT_EQ(RunBatch("round", "{TntEdit1}.png"), kExitError);
    EXPECT_EQ(Files(), (QStringList{"after.png", "good.png"}));
    const QStringList lines = err_.split(u'\n');
    const auto failure = std::find_if(lines.begin(), lines.end(), [](const QString& line) {
      return line.startsWith(QStringLiteral("sealmaker: row 2: "));
    });
    ASSERT_NE(failure, lines.end()) << err_.toStdString();
    EXPECT_TRUE(failure->contains(QString::fromUtf8(c.message))) << err_.toStdString();
    EXPECT_TRUE(err_.contains(QStringLiteral("[1/3] ") + Path("good.png"))) << err_.toStdString();
    EXPECT_TRUE(err_.contains(QStringLiteral("[3/3] ") + Path("after.png"))) << err_.toStdString();
    EXPECT_EQ(err_.count(QStringLiteral("sealmaker:")), 1) << err_.toStdString();
  }
}

// Rows are made on several threads at once; the lines and the files are still those of one row
// after the other: in row order, the failures in their place, a repeated name refused for the row
// after the one that wrote it.
TEST_F(Batch, RowsMadeAtOnceAreReportedInTheirOrder) {
  QByteArray csv = "TntEdit1,SpinEdit4\n";
  QStringList expected;
  for (int row = 1; row <= 12; ++row) {
    // Rows 5 and 10 get a width beyond the limit of 100, and row 7 repeats the name of row 2.
    const bool bad = row % 5 == 0;
    const QByteArray name = row == 7 ? "seal-2" : "seal-" + QByteArray::number(row);
    csv += name + (bad ? ",99999\n" : ",40\n");
    if (bad) {
      expected << QStringLiteral("sealmaker: row %1: width-mm takes").arg(row);
    } else if (row == 7) {
      expected << QStringLiteral("sealmaker: row 7: %1 was already written by row 2")
                      .arg(Path("seal-2.png"));
    } else {
      expected << QStringLiteral("[%1/12] %2")
                      .arg(row)
                      .arg(Path("seal-" + QString::number(row) + ".png"));
    }
  }
  WriteCsv(csv);
  EXPECT_EQ(RunBatch("round", "{TntEdit1}.png"), kExitError);
  // Trimmed first, as the final line break would otherwise give an empty thirteenth line.
  const QStringList lines = err_.trimmed().split(u'\n');
  ASSERT_EQ(lines.size(), expected.size()) << err_.toStdString();
  for (qsizetype i = 0; i < lines.size(); ++i)
    EXPECT_TRUE(lines[i].startsWith(expected[i])) << lines[i].toStdString();
  // Twelve rows less the two bad widths and the one repeated name.
  EXPECT_EQ(Files().size(), 9);
}

// --quiet leaves out the progress, never a row's failure.
TEST_F(Batch, QuietKeepsTheErrorsOnly) {
  WriteCsv("TntEdit1,SpinEdit4\ngood,40\nbad,99999\nalso-good,40\n");
  err_.clear();
  QString out;
  QTextStream outStream(&out);
  QTextStream err(&err_);
  EXPECT_EQ(RunCommand({"batch", "round", "--quiet", "--csv", Path("rows.csv"), "-o",
                        Path("{TntEdit1}.png")},
                       outStream, err),
            kExitError);
  // Compared whole, so that any progress line, even one for a row that succeeded, fails the test.
  EXPECT_EQ(err_,
            "sealmaker: row 2: width-mm takes a whole number from 20 to 100, not \"99999\"\n");
  EXPECT_EQ(Files(), (QStringList{"also-good.png", "good.png"}));
  EXPECT_TRUE(out.isEmpty());
}

// A row never writes through a link in its folder, wherever the link leads; the other rows go on.
TEST_F(Batch, ARowNeverWritesThroughALink) {
  QFile outside(Path("outside.png"));
  ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
  outside.write("old");
  outside.close();
  ASSERT_TRUE(QDir(dir_.path()).mkdir("out"));
  // QFile::link takes the target first and the new link second.
  ASSERT_TRUE(QFile::link(Path("outside.png"), Path("out/evil.png")));
  WriteCsv("TntEdit1\nevil\nfine\n");
  EXPECT_EQ(RunBatch("round", "out/{TntEdit1}.png"), kExitError);
  EXPECT_TRUE(err_.contains(QStringLiteral("sealmaker: row 1: Cannot create file \"%1\". It is a "
                                           "symbolic link")
                                .arg(Path("out/evil.png"))))
      << err_.toStdString();
  EXPECT_EQ(Read("outside.png"), "old");
  EXPECT_TRUE(QFileInfo(Path("out/evil.png")).isSymLink());
  // The default width of 40 mm at 96 DPI is 40 / 25.4 * 96 = 151.18, so 151 pixels. A file that is
  // no picture would give an invalid size and fail here too.
  EXPECT_EQ(QImage(Path("out/fine.png")).size(), QSize(151, 151));

  // Nor through a linked folder that a {NAME} picks.
  ASSERT_TRUE(QDir(dir_.path()).mkdir("elsewhere"));
  // The value "away" has no "/" or ".." in it, so the check on the value alone lets it pass; only
  // a look at the folder on disk shows the link.
  ASSERT_TRUE(QFile::link(Path("elsewhere"), Path("out/away")));
  ASSERT_TRUE(QDir(dir_.path()).mkdir("out/here"));
  WriteCsv("TntEdit1\naway\nhere\n");
  EXPECT_EQ(RunBatch("round", "out/{TntEdit1}/seal.png"), kExitError);
  EXPECT_TRUE(err_.contains(QStringLiteral("sealmaker: row 1: the folder \"%1\" is a symbolic link")
                                .arg(Path("out/away"))))
      << err_.toStdString();
  EXPECT_TRUE(QDir(Path("elsewhere")).isEmpty());
  EXPECT_TRUE(QFile::exists(Path("out/here/seal.png")));
}

// A problem of the whole batch writes nothing; a mistake in the command is a usage error.
TEST_F(Batch, ProblemsOfTheWholeBatchWriteNothing) {
  struct Case {
    const char* tab;
    QByteArray csv;
    const char* pattern;
    const char* message;
    // Mistakes visible in the command's own arguments override this with kExitUsage; those that
    // show only once the CSV file or the disk is read keep kExitError.
    int status = kExitError;
  };
  const Case cases[] = {
      {"round", "Nope\n1\n", "{Nope}.png",
       "sealmaker: the CSV file's first row names \"Nope\", no setting"},
      {"square", "TntEdit1\n1\n", "{TntEdit1}.png",
       "sealmaker: the CSV file's first row names \"TntEdit1\", no setting"},
      {"round", "TntEdit1,TntEdit1\n1,2\n", "{TntEdit1}.png",
       "sealmaker: the CSV file's first row names \"TntEdit1\" twice"},
      {"round", "TntEdit1\n1\n", "{Title}.png",
       "sealmaker: the output name's {Title} is no column of the CSV file"},
      {"round", "TntEdit1\n1\n", "{TntEdit1.png", "sealmaker: the output name has a \"{\"",
       kExitUsage},
      {"round", "TntEdit1\n1\n", "{}.png", "sealmaker: the output name's {...} must hold",
       kExitUsage},
      {"round", "TntEdit1\n1\n", "{TntEdit1}.jpg", "sealmaker: the output's extension", kExitUsage},
      {"round", "TntEdit1\n1\n2\n", "seal.png",
       "sealmaker: the output name has no {COLUMN}, so every row would write the same file",
       kExitUsage},
      {"square", "Edit1\n1\n", "{Edit1}.bmp",
       "sealmaker: the output's extension picks the format: .png, .gif or .svg", kExitUsage},
      {"round", "TntEdit1\n1\n", "missing/{TntEdit1}.png", "sealmaker: the output folder \""},
      {"round", "TntEdit1\n", "{TntEdit1}.png", "sealmaker: the CSV file needs"},
      {"round", "TntEdit1\n\"1\n", "{TntEdit1}.png", "sealmaker: CSV line 2:"},
  };
  for (const Case& c : cases) {
    WriteCsv(c.csv);
    EXPECT_EQ(RunBatch(c.tab, c.pattern), c.status) << c.message;
    EXPECT_TRUE(err_.startsWith(QString::fromUtf8(c.message))) << err_.toStdString();
    EXPECT_EQ(err_.count(QStringLiteral("sealmaker:")), 1) << "said once, not for each row";
    // The folder is not emptied between cases, so a file written by one case also fails those
    // after it.
    EXPECT_EQ(Files(), QStringList());
  }

  // 16 << 20 is 16,777,216 bytes; the field alone is one byte more, before the header line is
  // counted.
  WriteCsv("TntEdit1\n" + QByteArray((16 << 20) + 1, 'a'));
  EXPECT_EQ(RunBatch("round", "{TntEdit1}.png"), kExitError);
  EXPECT_TRUE(err_.contains("File too large: a CSV file may hold at most 16 MB"))
      << err_.toStdString();

  // Puts a valid CSV file back in place of the oversized one, so that the missing template is the
  // only problem left.
  WriteCsv("TntEdit1\n1\n");
  EXPECT_EQ(RunBatch("round", "{TntEdit1}.png", Path("missing.tpl")), kExitError);
  EXPECT_EQ(err_,
            QStringLiteral("sealmaker: cannot read %1: no such file\n").arg(Path("missing.tpl")));
  QFile::remove(Path("rows.csv"));
  EXPECT_EQ(RunBatch("round", "{TntEdit1}.png"), kExitError);
  EXPECT_TRUE(err_.startsWith("sealmaker: Cannot open file")) << err_.toStdString();
  EXPECT_EQ(Files(), QStringList());
}

}  // namespace
}  // namespace sealmaker::cli
