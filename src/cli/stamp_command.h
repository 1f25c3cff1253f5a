// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <QTextStream>

namespace sealmaker::cli {

// The command's usage: a seal, a place for it (a page, the cross-page seal, or both) and the
// output are required.
inline constexpr char kStampUsage[] =
    "sealmaker stamp IN.pdf|- (-t SEAL | --shape round|square) -o OUT.pdf|-\n"
    "  --page N|last|all --at X,Y | --cross-page [--pages A-B] [--cross-y Y]\n"
    "  [--set NAME=VALUE]... [--allow-unsigning] [--password-file FILE]\n"
    "  [--sign ID.p12 [--sign-password-file FILE] [--reason TEXT]\n"
    "   [--location TEXT] [--contact TEXT] [--tsa URL]]";

// `arguments` follow the word "stamp". Returns the exit status; throws UsageError for a mistake
// in the command and std::runtime_error for a document or seal that cannot be stamped, with
// nothing written. --help prints the usage to `out`; flaws of the document that readers overlook
// go to `err`.
int RunStamp(const QStringList& arguments, QTextStream& out, QTextStream& err);

}  // namespace sealmaker::cli
