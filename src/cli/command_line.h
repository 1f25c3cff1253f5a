#pragma once

#include <QStringList>
#include <QTextStream>

namespace sealmaker::cli {

// Exit statuses of the command line.
inline constexpr int kExitDone = 0;
inline constexpr int kExitError = 1;
inline constexpr int kExitUsage = 2;

// Runs one command (`arguments` without the program name) and returns its exit status. Needs a
// QGuiApplication. Messages go to `err` as "sealmaker: <message>"; listings to `out`. Nothing is
// written when a command fails.
int RunCommand(const QStringList& arguments, QTextStream& out, QTextStream& err);

}  // namespace sealmaker::cli
