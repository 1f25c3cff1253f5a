// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/command_options.h"

#include "cli/seal_file.h"
#include "text/excerpt.h"

namespace sealmaker::cli {
namespace {

// "-o, --output <OUT>", as help lists an option.
QString OptionNames(const QCommandLineOption& option) {
  QStringList names;
  for (const QString& name : option.names())
    names.append((name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name);
  QString shown = names.join(QStringLiteral(", "));
  if (!option.valueName().isEmpty()) shown += QStringLiteral(" <%1>").arg(option.valueName());
  return shown;
}

}  // namespace

CommandOptions::CommandOptions(const QString& usage, const QString& description)
    : usage_(usage), description_(description) {
  // "-set" reads as "--set", as the options have always been read.
  parser_.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  // Registered here so that Parse can ask for "help" whichever options a command adds, and so that
  // it heads the option table: the rows keep the order of the Add calls.
  Add({QCommandLineOption({"h", "help"}, QStringLiteral("this help"))});
}

void CommandOptions::Add(std::initializer_list<QCommandLineOption> options) {
  for (const QCommandLineOption& option : options) {
    // Each option goes both to the parser and to the rows of HelpText. One given to the parser
    // alone would be accepted but missing from the help.
    parser_.addOption(option);
    options_.append({OptionNames(option), option.description()});
  }
}

void CommandOptions::AddPositional(const QString& name, const QString& description) {
  parser_.addPositionalArgument(name, description);
  arguments_.append({name, description});
}

bool CommandOptions::Parse(const QStringList& arguments,
                           std::initializer_list<QCommandLineOption> single, QTextStream& out) {
  // QCommandLineParser takes the first entry as the program's name and skips it. Without the word
  // put in front, the command's first argument would be lost.
  if (!parser_.parse(QStringList{QStringLiteral("sealmaker")} + arguments)) {
    throw UsageError(CliErrorCode::kParserRefused, {text::Excerpt(parser_.errorText(), 80)});
  }
  // Asked before the check for repeated options, and before the caller's own checks, so --help
  // works without the arguments a command requires. An unknown option beside it has already thrown
  // above.
  if (parser_.isSet(QStringLiteral("help"))) {
    out << HelpText();
    out.flush();
    return false;
  }
  for (const QCommandLineOption& option : single) {
    // values() holds one entry per occurrence under any of the option's names, so "-o a.png
    // --output b.png" counts two. An option not given yields its default values, so a single
    // default passes.
    if (parser_.values(option).size() > 1) {
      const QString name = option.names().constFirst();
      throw UsageError(CliErrorCode::kOptionTwice, {(name.size() == 1 ? "-" : "--") + name});
    }
  }
  return true;
}

QString CommandOptions::HelpText() const {
  // Laid out here rather than by the parser, which cuts names and words where its column ends.
  QString help = UsageText(QStringLiteral("Usage: "), usage_);
  help += WrapText(description_, kHelpWidth).join(u'\n') + u'\n';
  help += QStringLiteral("\nOptions:\n") + HelpTable(options_);
  if (!arguments_.isEmpty()) help += QStringLiteral("\nArguments:\n") + HelpTable(arguments_);
  return help;
}

}  // namespace sealmaker::cli
