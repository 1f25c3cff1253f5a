// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <QTextStream>

#include "cli/exit_status.h"

namespace sealmaker::cli {

// Runs one command (`arguments` without the program name) and returns its exit status. Needs a
// QGuiApplication, or a QCoreApplication where DrawsNothing says so. Messages go to `err` as
// "sealmaker: <message>"; listings to `out`. Nothing is written when a command fails.
int RunCommand(const QStringList& arguments, QTextStream& out, QTextStream& err);

// Whether the program's first argument is meant for the command line: a command's name or an
// option. Any other word is a file for the window to open.
bool NamesCommand(const QString& first);

// Whether the command `first` names draws nothing, so that a QCoreApplication serves it: verify
// and extend read and sign documents, and starting Qt's platform and fonts for them would cost
// more than their work on a small document.
bool DrawsNothing(const QString& first);

// The message for the first of the program's arguments (argv[1] on, as bytes) that is not UTF-8
// text, or an empty text when all are. Qt turns such bytes into U+FFFD, so a file name that holds
// them (a legacy GBK name) would name another file: the command refuses it instead.
QString NonUtf8ArgumentMessage(int argc, const char* const* argv);

}  // namespace sealmaker::cli
