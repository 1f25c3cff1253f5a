#include "cli/command_options.h"

#include "cli/seal_file.h"
#include "text/excerpt.h"

namespace sealmaker::cli {
namespace {

// The text broken into lines of at most `width` characters at its spaces, as a terminal shows
// help; the parser prints a description as it stands.
QString Wrapped(const QString& text, qsizetype width) {
  QString wrapped;
  qsizetype lineLength = 0;
  for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
    if (lineLength > 0 && lineLength + 1 + word.size() > width) {
      wrapped += u'\n';
      lineLength = 0;
    } else if (lineLength > 0) {
      wrapped += u' ';
      ++lineLength;
    }
    wrapped += word;
    lineLength += word.size();
  }
  return wrapped;
}

}  // namespace

CommandOptions::CommandOptions(const char* usage, const QString& description)
    : usage_(QString::fromUtf8(usage)), help_({"h", "help"}, QStringLiteral("this help")) {
  // "-set" reads as "--set", as the options have always been read.
  parser_.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser_.setApplicationDescription(Wrapped(description, 79));
  parser_.addOption(help_);
}

bool CommandOptions::Parse(const QStringList& arguments,
                           std::initializer_list<QCommandLineOption> single, QTextStream& out) {
  if (!parser_.parse(QStringList{QStringLiteral("sealmaker")} + arguments)) {
    throw UsageError(text::Excerpt(parser_.errorText(), 80).toStdString());
  }
  if (parser_.isSet(help_)) {
    out << HelpText();
    out.flush();
    return false;
  }
  for (const QCommandLineOption& option : single) {
    if (parser_.values(option).size() > 1) {
      const QString name = option.names().constFirst();
      throw UsageError((name.size() == 1 ? "-" : "--") + name.toStdString() +
                       " is given more than once");
    }
  }
  return true;
}

QString CommandOptions::HelpText() const {
  // The parser's first line names the program by its path; the help names the command.
  QString help = parser_.helpText();
  help.replace(0, help.indexOf(u'\n'), QStringLiteral("Usage: ") + usage_);
  return help;
}

}  // namespace sealmaker::cli
