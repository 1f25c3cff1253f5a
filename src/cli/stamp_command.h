#pragma once

#include <QStringList>
#include <QTextStream>

namespace sealmaker::cli {

// sealmaker stamp IN.pdf (-t SEAL.tpl|SEAL.json | --shape round|square) [--set NAME=VALUE]...
//   [--page N|last|all --at X,Y] [--cross-page [--pages A-B] [--cross-y Y]]
//   [--allow-unsigning] -o OUT.pdf
// `arguments` follow the word "stamp". Returns the exit status; throws UsageError for a mistake
// in the command and std::runtime_error for a document or seal that cannot be stamped, with
// nothing written. --help prints the usage to `out`; flaws of the document that readers overlook
// go to `err`.
int RunStamp(const QStringList& arguments, QTextStream& out, QTextStream& err);

}  // namespace sealmaker::cli
