// SPDX-License-Identifier: GPL-3.0-or-later
// What the commands do with files and values a user can be handed: empty and oversized templates,
// endless inputs, links and special files as outputs, very long values, repeated options.

#include "cli/command_line.h"
#include "support/command_fixture.h"
#include "support/pipe_fixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <csignal>
#include <string>
#include <thread>

namespace sealmaker::cli {
namespace {

class HostileInput : public testing::CommandFixture {
 protected:
  QByteArray Read(const QString& name) const {
    return CommandFixture::Read(name, QByteArrayLiteral("<missing>"));
  }
  // The first line of the last message.
  QString FirstLine() const { return err_.section(u'\n', 0, 0); }
};

// A template of no lines (an empty file, or a byte-order mark alone) is a template that does not
// fit, on both tabs and for every command that takes one.
TEST_F(HostileInput, EmptyTemplatesDoNotFit) {
  const std::pair<const char*, QByteArray> files[] = {
      {"empty.tpl", QByteArray()},
      {"utf16-mark.tpl", QByteArray("\xFF\xFE")},
      {"utf8-mark.tpl", QByteArray("\xEF\xBB\xBF")},
  };
  Write("rows.csv", "TntEdit1,Edit1\na,b\n");
  for (const auto& [name, bytes] : files) {
    Write(name, bytes);
    for (const char* tab : {"round", "square"}) {
      const QStringList commands[] = {
          {"render", tab, "-t", Path(name), "-o", Path("out.png")},
          {"template", tab, "-t", Path(name), "-o", Path("out.tpl")},
          {"batch", tab, "-t", Path(name), "--csv", Path("rows.csv"), "-o", Path("{TntEdit1}.png")},
      };
      for (const QStringList& command : commands) {
        SCOPED_TRACE(command.join(' ').toStdString());
        EXPECT_EQ(Run(command), kExitError);
        EXPECT_TRUE(
            FirstLine().startsWith(QStringLiteral("sealmaker: 打开模板失败，与此界面不匹配！")))
            << err_.toStdString();
        EXPECT_TRUE(FirstLine().contains(QStringLiteral("The template has 0 lines")))
            << err_.toStdString();
      }
    }
  }
  EXPECT_EQ(QDir(dir_.path()).entryList({"out.*", "a.png"}, QDir::Files), QStringList());
}

// Inputs are read with a size in mind: a template over 1 MB is refused by its size, and a FIFO
// that never ends is read to that size and no further.
TEST_F(HostileInput, OversizedAndEndlessTemplatesAreRefused) {
  Write("big.tpl", QByteArray((1 << 20) + 1, 'x'));
  EXPECT_EQ(Run({"render", "round", "-t", Path("big.tpl"), "-o", Path("out.png")}), kExitError);
  EXPECT_TRUE(
      FirstLine().endsWith(QStringLiteral("File too large: a template file may hold at most 1 MB")))
      << err_.toStdString();

  const QByteArray fifo = QFile::encodeName(Path("endless.tpl"));
  ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
  std::signal(SIGPIPE, SIG_IGN);  // the writer learns of the closed FIFO from EPIPE
  std::thread writer([&] {
    const int fd = ::open(fifo.constData(), O_WRONLY);
    const std::string zeros(1 << 16, '\0');
    while (::write(fd, zeros.data(), zeros.size()) > 0) {
    }
    ::close(fd);
  });
  EXPECT_EQ(Run({"render", "round", "-t", Path("endless.tpl"), "-o", Path("out.png")}), kExitError);
  writer.join();
  EXPECT_TRUE(
      FirstLine().endsWith(QStringLiteral("File too large: a template file may hold at most 1 MB")))
      << err_.toStdString();
  EXPECT_FALSE(QFile::exists(Path("out.png")));
}

// render and batch read their seal file once too: from a FIFO written once they draw the seal
// of its settings.
TEST_F(HostileInput, SealFilesAreReadOnceFromAFifo) {
  ASSERT_EQ(Run({"template", "round", "--set", "dpi=150", "-o", Path("made.tpl")}), kExitDone);
  const QByteArray made = CommandFixture::Read("made.tpl");
  ASSERT_EQ(Run({"render", "round", "-t", Path("made.tpl"), "--set", "seal-name=a", "-o",
                 Path("expected.gif")}),
            kExitDone);
  Write("rows.csv", "seal-name\na\n");
  const QStringList commands[] = {
      {"render", "round", "-t", Path("seal.tpl"), "--set", "seal-name=a", "-o", Path("a.gif")},
      {"batch", "round", "-t", Path("seal.tpl"), "--csv", Path("rows.csv"), "-o",
       Path("{seal-name}.gif")},
  };
  for (const QStringList& command : commands) {
    SCOPED_TRACE(command.constFirst().toStdString());
    QFile::remove(Path("a.gif"));
    {
      const testing::OneShotFifo fifo(Path("seal.tpl"), made);
      EXPECT_EQ(Run(command), kExitDone) << err_.toStdString();
    }
    QFile::remove(Path("seal.tpl"));
    EXPECT_EQ(Read("a.gif"), Read("expected.gif"));
  }
}

// Texts have a generous limit of characters, on the command line and in templates, whether a
// character takes one UTF-16 code unit or two; a value repeated in a message is cut to a short
// excerpt however long it was.
TEST_F(HostileInput, LongTextsAreRefusedWithAShortMessage) {
  const QString limit(1000, QChar(u'附'));
  const QString over(1001, QChar(u'附'));
  const QString huge(120'000, u'x');
  const QString astral = QStringLiteral("𠀀");  // U+20000, two code units
  EXPECT_EQ(Run({"render", "round", "--set", "EdtRider1=" + limit, "-o", Path("ok.png")}),
            kExitDone)
      << err_.toStdString();
  EXPECT_EQ(Run({"render", "square", "--set", "Edit1=" + limit, "-o", Path("ok-square.png")}),
            kExitDone)
      << err_.toStdString();
  EXPECT_EQ(Run({"render", "round", "--set", "text=" + astral.repeated(1000), "-o",
                 Path("ok-astral.png")}),
            kExitDone)
      << err_.toStdString();

  struct Case {
    QStringList arguments;
    int status;
    const char* message;
  };
  const Case cases[] = {
      {{"render", "round", "--set", "EdtRider1=" + over, "-o", Path("no.png")},
       kExitError,
       "sealmaker: rider1-text takes at most 1000 characters, not 1001"},
      {{"render", "square", "--set", "Edit1=" + over, "-o", Path("no.png")},
       kExitError,
       "sealmaker: text takes at most 1000 characters, not 1001"},
      {{"render", "round", "--set", "text=" + astral.repeated(1001), "-o", Path("no.png")},
       kExitError,
       "sealmaker: text takes at most 1000 characters, not 1001"},
      {{"render", "round", "--set", "CheckBox3=" + huge, "-o", Path("no.png")},
       kExitError,
       "sealmaker: inner-ring takes true or false, not \"xxxxx"},
      {{"render", "round", "--set", huge + "=1", "-o", Path("no.png")},
       kExitError,
       "sealmaker: unknown setting \"xxxxx"},
      {{"render", "round", "--set", huge, "-o", Path("no.png")},
       kExitUsage,
       "sealmaker: --set takes NAME=VALUE, not \"xxxxx"},
      {{"render", "square", "--set", "ComboBox2=" + huge, "-o", Path("no.png")},
       kExitError,
       "sealmaker: frame-pen takes a whole number from 3 to 10, not \"xxxxx"},
      {{"render", "round", "--" + huge, "-o", Path("no.png")},
       kExitUsage,
       "sealmaker: Unknown option"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(Run(c.arguments), c.status);
    EXPECT_TRUE(FirstLine().startsWith(QString::fromUtf8(c.message))) << FirstLine().toStdString();
    EXPECT_LE(FirstLine().size(), 160) << FirstLine().toStdString();
  }
  EXPECT_FALSE(QFile::exists(Path("no.png")));

  // A template line over the limit does not fit the tab.
  ASSERT_EQ(Run({"template", "round", "-o", Path("base.tpl")}), kExitDone);
  ASSERT_EQ(Run({"template", "round", "-t", Path("base.tpl"), "--set", "EdtRider1=" + limit, "-o",
                 Path("limit.tpl")}),
            kExitDone);
  QByteArray overLine = Read("limit.tpl");
  overLine.replace(QByteArray("\x44\x96", 2).repeated(1000),
                   QByteArray("\x44\x96", 2).repeated(1001));
  Write("over.tpl", overLine);
  EXPECT_EQ(Run({"render", "round", "-t", Path("over.tpl"), "-o", Path("no.png")}), kExitError);
  EXPECT_EQ(FirstLine(),
            QStringLiteral("sealmaker: 打开模板失败，与此界面不匹配！ Line 25: EdtRider1 takes at "
                           "most 1000 characters, not 1001"));
}

// Usage errors exit with 2 in every command, batch included; an option given twice is one.
TEST_F(HostileInput, UsageErrorsExitWithTwo) {
  Write("rows.csv", "TntEdit1\na\n");
  const QStringList cases[] = {
      {"render", "round", "-o", Path("a.png"), "-o", Path("b.png")},
      {"template", "round", "-o", Path("a.tpl"), "--output", Path("b.tpl")},
      {"render", "round", "-t", Path("a.tpl"), "-t", Path("b.tpl"), "-o", Path("a.png")},
      {"batch", "round", "--csv", Path("rows.csv"), "--csv", Path("rows.csv"), "-o",
       Path("{TntEdit1}.png")},
      {"patterns", "--color", "red", "--color", "blue", "-o", Path("a.png")},
      {"batch", "round", "--csv", Path("rows.csv"), "-o", Path("{TntEdit1}.jpg")},
      {"batch", "round", "--csv", Path("rows.csv"), "-o", Path("{TntEdit1}.gif"), "--transparent"},
      {"batch", "round", "--csv", Path("rows.csv"), "-o", Path("{TntEdit1.png")},
      {"batch", "square", "--csv", Path("rows.csv"), "-o", Path("{TntEdit1}.bmp")},
  };
  for (const QStringList& arguments : cases) {
    SCOPED_TRACE(arguments.join(' ').toStdString());
    EXPECT_EQ(Run(arguments), kExitUsage) << err_.toStdString();
    EXPECT_TRUE(err_.contains(QStringLiteral("\nusage: sealmaker"))) << err_.toStdString();
  }
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{"rows.csv"});
}

// render, template and convert write through a link to a regular file, replacing that file's
// content as an editor does; a special file at the output name is refused and stays as it was.
TEST_F(HostileInput, OutputsGoOnlyToRegularFiles) {
  Write("real.png", "old");
  ASSERT_TRUE(QFile::link(Path("real.png"), Path("link.png")));
  ASSERT_EQ(Run({"render", "round", "-o", Path("link.png")}), kExitDone) << err_.toStdString();
  EXPECT_EQ(QImage(Path("real.png")).size(), QSize(151, 151));
  EXPECT_TRUE(QFileInfo(Path("link.png")).isSymLink());

  ASSERT_EQ(::mkfifo(QFile::encodeName(Path("fifo.png")).constData(), 0600), 0);
  ASSERT_TRUE(QFile::link(Path("fifo.png"), Path("to-fifo.tpl")));
  ASSERT_TRUE(QDir(dir_.path()).mkdir("folder.png"));
  ASSERT_EQ(Run({"render", "round", "-o", Path("seal.gif")}), kExitDone);
  const QStringList cases[] = {
      {"render", "round", "-o", Path("fifo.png")},
      {"template", "round", "-o", Path("to-fifo.tpl")},
      {"convert", Path("seal.gif"), Path("folder.png")},
  };
  for (const QStringList& arguments : cases) {
    SCOPED_TRACE(arguments.join(' ').toStdString());
    EXPECT_EQ(Run(arguments), kExitError);
    EXPECT_TRUE(FirstLine().startsWith(QStringLiteral("sealmaker: Cannot create file")))
        << err_.toStdString();
  }
  EXPECT_TRUE(QFileInfo(Path("folder.png")).isDir());
  struct stat state {};
  ASSERT_EQ(::lstat(QFile::encodeName(Path("fifo.png")).constData(), &state), 0);
  EXPECT_TRUE(S_ISFIFO(state.st_mode));
}

TEST(NonUtf8Arguments, AreNamedWithTheirBadBytes) {
  const char* good[] = {"sealmaker", "render", "-o", "附文.png"};
  EXPECT_EQ(NonUtf8ArgumentMessage(4, good), QString());
  const char* bad[] = {"sealmaker", "render", "-o", "\xB8\xBD\xCE\xC4.png"};  // 附文 in GBK
  EXPECT_EQ(NonUtf8ArgumentMessage(4, bad),
            QStringLiteral("the argument \"\\xB8\\xBD\\xCE\\xC4.png\" is not UTF-8 text; file "
                           "names and values must be UTF-8"));
}

}  // namespace
}  // namespace sealmaker::cli
