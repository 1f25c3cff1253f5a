// SPDX-License-Identifier: GPL-3.0-or-later
// What the command line says when it is used wrongly, and how its help is laid out.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "cli/command_line.h"
#include "cli/help_text.h"
#include "support/command_fixture.h"

namespace sealmaker::cli {
namespace {

class Usage : public testing::CommandFixture {
 protected:
  QStringList ErrLines() const { return err_.split(u'\n', Qt::SkipEmptyParts); }
};

// An unknown command is named, with the commands near it, or all of them when none is near.
TEST_F(Usage, AnUnknownCommandIsNamedWithTheNearestCommands) {
  const struct {
    QStringList arguments;
    const char* message;
    const char* usage;
  } cases[] = {
      {{"frobnicate"},
       "sealmaker: unknown command \"frobnicate\"; try render, template, batch, stamp, convert, "
       "extract, settings, patterns, verify, extend or help",
       "usage: sealmaker COMMAND"},
      {{"rendr", "round"},
       "sealmaker: unknown command \"rendr\"; did you mean render?",
       "usage: sealmaker COMMAND"},
      {{"Stamp"},
       "sealmaker: unknown command \"Stamp\"; did you mean stamp?",
       "usage: sealmaker COMMAND"},
      {{"templates"},
       "sealmaker: unknown command \"templates\"; did you mean template?",
       "usage: sealmaker COMMAND"},
      {{"help", "setings"},
       "sealmaker: unknown command \"setings\"; did you mean settings?",
       "usage: sealmaker help [COMMAND]"},
      {{"--verbose"},
       "sealmaker: unknown option \"--verbose\"; before a command only --help and --version are "
       "taken",
       "usage: sealmaker COMMAND"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(u' ').toStdString());
    EXPECT_EQ(Run(c.arguments), kExitUsage);
    ASSERT_GE(ErrLines().size(), 2) << err_.toStdString();
    EXPECT_EQ(ErrLines()[0], QString::fromUtf8(c.message));
    EXPECT_TRUE(ErrLines()[1].startsWith(QString::fromUtf8(c.usage))) << err_.toStdString();
    EXPECT_TRUE(out_.isEmpty());
  }
}

// A mistake in a command is answered with that command's usage, and no other command's.
TEST_F(Usage, AMistakeShowsTheUsageOfItsCommandOnly) {
  const struct {
    const char* command;
    QStringList arguments;
  } cases[] = {
      {"render", {"round"}},
      {"template", {"oval", "-o", "x.tpl"}},
      {"batch", {"round", "-o", "{TntEdit1}.png"}},
      {"stamp", {"in.pdf", "--shape", "round", "-o", "out.pdf"}},
      {"convert", {"in.gif"}},
      {"settings", {}},
      {"patterns", {"--colour", "red"}},
      {"help", {"render", "round"}},
  };
  // A usage line of any command, as the first line of a usage or a further one.
  const QRegularExpression anyCommand(
      QStringLiteral("^\\s*(?:usage: )?sealmaker "
                     "(render|template|batch|stamp|convert|settings|patterns|help)\\b"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(Run(QStringList{QString::fromUtf8(c.command)} + c.arguments), kExitUsage);
    const QStringList lines = ErrLines();
    ASSERT_GE(lines.size(), 2) << err_.toStdString();
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("usage: sealmaker %1 ").arg(c.command)) ||
                lines[1] == QStringLiteral("usage: sealmaker %1").arg(c.command))
        << err_.toStdString();
    for (qsizetype i = 2; i < lines.size(); ++i) {
      const QRegularExpressionMatch match = anyCommand.match(lines[i]);
      EXPECT_TRUE(!match.hasMatch() || match.captured(1) == QString::fromUtf8(c.command))
          << err_.toStdString();
    }
  }
}

// The stamp command's usage shows what it cannot do without: the document, a seal, a place and
// the output.
TEST_F(Usage, StampsUsageShowsItsRequiredOptions) {
  ASSERT_EQ(Run({"help", "stamp"}), kExitDone);
  const QString usage = out_.section(QStringLiteral("\n"), 0, 2);
  for (const char* required : {"IN.pdf", "(-t SEAL | --shape round|square)", "-o OUT.pdf",
                               "--page PAGES --at X,Y | --at-text TEXT"}) {
    EXPECT_TRUE(usage.contains(QString::fromUtf8(required))) << required << '\n'
                                                             << usage.toStdString();
  }
}

// Every command's help fits 79 columns, counting a Chinese character as two, and breaks no word:
// an argument's name stays whole beside its description.
TEST_F(Usage, HelpFitsTheTerminalWithoutBreakingWords) {
  for (const char* command : {"", "render", "template", "batch", "stamp", "convert", "settings",
                              "patterns", "verify", "extend", "help"}) {
    SCOPED_TRACE(command);
    ASSERT_EQ(Run(*command != '\0' ? QStringList{"help", QString::fromUtf8(command)}
                                   : QStringList{"help"}),
              kExitDone);
    for (const QString& line : out_.split(u'\n')) {
      EXPECT_LE(DisplayWidth(line), kHelpWidth) << line.toStdString();
    }
  }
  ASSERT_EQ(Run({"help", "settings"}), kExitDone);
  EXPECT_TRUE(out_.contains(QStringLiteral("\nArguments:\n  round|square  the tab\n")))
      << out_.toStdString();
}

// --version and --help end as GNU programs' do: the version line that scripts read stays first
// and alone on its line, the copyright, licence and warranty follow it, and the help says where
// bugs go. help2man turns these lines into the manual page's COPYRIGHT and REPORTING BUGS.
TEST_F(Usage, VersionAndHelpCarryTheGnuLines) {
  const struct {
    QStringList arguments;
    QStringList lines;  // in this order, the first of them the output's first line
  } cases[] = {
      {{"--version"},
       {"sealmaker " SEALMAKER_VERSION, "Copyright (C) 2026 Sealmaker Developers",
        "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.",
        "This is free software: you are free to change and redistribute it.",
        "There is NO WARRANTY, to the extent permitted by law."}},
      {{"--help"},
       {"Usage: sealmaker [FILE | COMMAND [OPTIONS]]",
        "Report bugs to: <https://sealmaker.org/issues>",
        "Seal Maker home page: <https://sealmaker.org/>"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(u' ').toStdString());
    ASSERT_EQ(Run(c.arguments), kExitDone);
    const QStringList lines = out_.split(u'\n');
    EXPECT_EQ(lines.value(0), c.lines[0]);
    qsizetype at = 0;
    for (const QString& expected : c.lines) {
      at = lines.indexOf(expected, at);
      EXPECT_GE(at, 0) << expected.toStdString() << " is missing or out of order in\n"
                       << out_.toStdString();
      if (at < 0) break;
    }
  }
}

TEST(WrapText, BreaksAtSpacesAndBetweenChineseCharactersOnly) {
  const struct {
    const char* text;
    int width;
    QStringList lines;
  } cases[] = {
      {"a bb ccc dddd", 6, {"a bb", "ccc", "dddd"}},
      {"a  bb", 79, {"a bb"}},
      {"overlongword x", 5, {"overlongword", "x"}},
      {"印章正文印章正文", 8, {"印章正文", "印章正文"}},
      // A comma never starts a line: it takes the character before it along.
      {"印章正文，盖章", 8, {"印章正", "文，盖章"}},
      // Nor does a line end in an opening bracket.
      {"印章（正文）", 6, {"印章", "（正", "文）"}},
      // A quote beside a Chinese character holds to it, as a word's letters do.
      {"the file of \"保存签章\" here", 8, {"the file", "of \"保存", "签章\"", "here"}},
      {"line one\nline two", 79, {"line one", "line two"}},
      {"", 79, {""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(WrapText(QString::fromUtf8(c.text), c.width), c.lines);
  }
}

}  // namespace
}  // namespace sealmaker::cli
