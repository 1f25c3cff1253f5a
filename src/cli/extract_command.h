// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace sealmaker::cli {

// The usage of the command extract.
QString ExtractUsage();

// sealmaker extract SCAN -o 'OUT/{n}.png' [--color red|blue|auto] [--dpi N | --diameter-mm D]
// [--threshold T]: one transparent PNG per seal impression found in the scan, each stating its
// size on paper. No seal: exit 1 and nothing written.
int ExtractSeals(const QStringList& arguments, QTextStream& out, QTextStream& err);

}  // namespace sealmaker::cli
