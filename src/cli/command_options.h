#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <initializer_list>

// What every command shares in reading its options: one parser per command, --help, and the
// rule that an option of one value is given once.
namespace sealmaker::cli {

// One command's options and their help.
class CommandOptions {
 public:
  // `usage` is the help's first line without "Usage: " ("sealmaker render round|square ...");
  // `description` the paragraph below it.
  CommandOptions(const char* usage, const QString& description);

  QCommandLineParser& Parser() { return parser_; }

  // Reads `arguments` (those after the command's name). Returns false when --help was given,
  // after printing the command's help to `out`. Throws UsageError for an unknown option, a
  // missing value, or one of `single` given more than once.
  bool Parse(const QStringList& arguments, std::initializer_list<QCommandLineOption> single,
             QTextStream& out);

  // The command's help as --help prints it.
  QString HelpText() const;

 private:
  QString usage_;
  QCommandLineParser parser_;
  QCommandLineOption help_;
};

}  // namespace sealmaker::cli
