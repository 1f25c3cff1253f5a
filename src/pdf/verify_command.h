// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <QTextStream>

namespace sealmaker::cli {

// `sealmaker verify IN.pdf [--trust CA.pem]... [--json]`: lists every signature of the document
// and whether it holds. Exit 0 when every signature is intact, 1 otherwise.
int RunVerify(const QStringList& arguments, QTextStream& out, QTextStream& err);

}  // namespace sealmaker::cli
