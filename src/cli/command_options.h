// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <initializer_list>

#include "cli/help_text.h"

// What every command shares in reading its options: one parser per command, --help, and the
// rule that an option of one value is given once.
namespace sealmaker::cli {

// One command's options and their help.
class CommandOptions {
 public:
  // `usage` is the usage without "Usage: " ("sealmaker render round|square ...", "\n" before a
  // further line); `description` the paragraph below it.
  CommandOptions(const QString& usage, const QString& description);

  // Options and arguments the command takes, listed in its help in the order they are added.
  void Add(std::initializer_list<QCommandLineOption> options);
  void AddPositional(const QString& name, const QString& description);

  const QCommandLineParser& Parser() const { return parser_; }

  // Reads `arguments` (those after the command's name). Returns false when --help was given,
  // after printing the command's help to `out`. Throws UsageError for an unknown option, a
  // missing value, or one of `single` given more than once.
  bool Parse(const QStringList& arguments, std::initializer_list<QCommandLineOption> single,
             QTextStream& out);

  // The command's help as --help prints it.
  QString HelpText() const;

 private:
  QString usage_;
  QString description_;
  QCommandLineParser parser_;
  QList<HelpRow> options_;
  QList<HelpRow> arguments_;
};

}  // namespace sealmaker::cli
