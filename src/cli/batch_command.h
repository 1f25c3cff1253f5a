// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QTextStream>

#include "template/setting_names.h"

namespace sealmaker::cli {

// Which rows one run of a batch writes, so that several machines share a large CSV file: row i
// (1 for the first row below the names) is shard (i - 1) mod count's. A row's shard depends on
// its number and the count alone, so the shards 0..count-1 of one count write every row exactly
// once, whatever the count.
struct BatchShard {
  int index = 0;  // 0 .. count - 1
  int count = 1;
};

// The shard of row `row` (from 1) among `count`.
int ShardOfRow(qsizetype row, int count);

// The shard --shard VALUE names: "K/N", or "N" alone with K from `completionIndex`, the value of
// JOB_COMPLETION_INDEX that a Kubernetes Indexed Job gives each of its pods (a null string when it
// is not set). Throws UsageError for anything else, or when K is not below N.
BatchShard ParseShard(const QString& value, const QString& completionIndex);

// What a batch is given.
struct BatchRequest {
  templates::SealTab tab = templates::SealTab::kRound;
  QString sealFile;       // -t: the base seal file; empty: none
  QString csvPath;        // --csv: "-" for standard input
  QString outputPattern;  // -o: a file name with {NAME}s
  bool transparent = false;
  bool quiet = false;    // no progress lines, only errors and warnings
  bool verbose = false;  // also what fitting a round seal's arc texts changed, per row
  BatchShard shard;      // the rows this run writes; all by default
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
// `transparent`, PNGs have no background, as `render --transparent` writes them. With a shard of
// more than one, only the shard's rows are drawn and written (the progress still counts the CSV
// file's rows); a row whose file an earlier row of another shard names is refused, so that two
// machines never write one file.
int RunBatch(const BatchRequest& request, QTextStream& err);

}  // namespace sealmaker::cli
