// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <QTextStream>

namespace sealmaker::cli {

// `arguments` follow the word "stamp" (usage: pdf::kStampUsage). Returns the exit status; throws
// UsageError for a mistake in the command and std::runtime_error for a document or seal that cannot
// be stamped, with nothing written. --help prints the usage to `out`; flaws of the document that
// readers overlook go to `err`.
int RunStamp(const QStringList& arguments, QTextStream& out, QTextStream& err);

}  // namespace sealmaker::cli
