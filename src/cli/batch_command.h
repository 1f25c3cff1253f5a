// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QTextStream>

#include "template/setting_names.h"

namespace sealmaker::cli {

// What a batch is given.
struct BatchRequest {
  templates::SealTab tab = templates::SealTab::kRound;
  QString sealFile;       // -t: the base seal file; empty: none
  QString csvPath;        // --csv: "-" for standard input
  QString outputPattern;  // -o: a file name with {NAME}s
  bool transparent = false;
  bool quiet = false;    // no progress lines, only errors and warnings
  bool verbose = false;  // also what fitting a round seal's arc texts changed, per row
};

// `sealmaker batch round|square [-t SEAL] --csv ROWS.csv -o 'DIR/{NAME}.png'`: one seal per
// row of the CSV file below its first row, which names settings (the NAMEs of --set: readable
// names or control names). Each seal starts from the tab's defaults, then the base seal file, a
// template or a JSON seal file (none when `sealFile` is empty), then the row's values in column
// order, as `render` takes --set values; it is written to `outputPattern` with each {NAME}
// replaced by the row's value of that column, in the format the pattern's extension picks (.png,
// .gif, .svg, or for the round seal .bmp).
//
// Needs a QGuiApplication. Writes "[N/TOTAL] FILE" to `err` for each file written, unless
// `quiet`, and "sealmaker: row N: MESSAGE" for a row that fails (N counts the rows below the
// first, as the progress does); the other rows go on. A round seal's row whose faces lack a
// character says so after its file, "sealmaker: row N: warning: ...", and with `verbose` what the
// fit of its arc texts changed, "sealmaker: row N: text: ...", as `render` does. A problem of the
// whole batch (the CSV file, its first row, the template, a missing output folder) prints
// "sealmaker: MESSAGE" and writes nothing. Returns kExitDone when every row was written, otherwise
// kExitError. A mistake in the command itself (the output's extension, a pattern without {NAME},
// which would write every row to one file, or standard output, which cannot take many files) throws
// UsageError before any seal is drawn. A row never writes through a symbolic link. With
// `transparent`, PNGs have no background, as `render --transparent` writes them.
int RunBatch(const BatchRequest& request, QTextStream& err);

}  // namespace sealmaker::cli
