// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QTextStream>
#include <functional>
#include <vector>

namespace sealmaker::cli {

// One document of a stamp over many: what it reads and what it writes. `row` is its line of a
// jobs file (0 for a document given on the command line), for messages.
struct StampJob {
  QString input;
  QString output;
  int row = 0;
};

// A row of a jobs file (--jobs JOBS.csv): its first row names the columns, in any order, of
// input (required), output, seal, page, at, at-text, match and offset; an empty field, or a column
// left out, takes the command's own option.
struct StampJobRow {
  int row = 0;  // the row's line in the file, from 1 (the names' row)
  QString input;
  QString output;
  QString seal;
  QString page;
  QString at;
  QString atText;
  QString match;
  QString offset;
};

// Stamps many documents at once, each on a core of its own, each stamper independent of the
// others. A document that fails is named with why, and the others are done all the same.
class StampJobs {
 public:
  // The output of `input` by `pattern`: "{name}" stands for the input's file name without its
  // .pdf, as -o 'signed/{name}-盖章.pdf' names contract.pdf's signed/contract-盖章.pdf.
  static QString OutputFor(const QString& pattern, const QString& input);

  // The rows of the jobs file at `path` ("-": standard input). Throws UsageError for a file
  // without rows, a column it does not know or names twice, a row of another length than the
  // first, and a row without its input; text::CsvError for a file that is not CSV.
  static std::vector<StampJobRow> ReadJobFile(const QString& path);

  // Throws UsageError when a job reads or writes standard input or output, two jobs would write
  // one file, or a job would write over a document that a job reads: all before any is stamped.
  static void Check(const std::vector<StampJob>& jobs);

  // `stampOne` stamps the job of that index, writing its notes and warnings to the stream it is
  // given and throwing for a document it cannot stamp. Each document's notes, and unless `quiet` a
  // line "sealmaker: 3/10 contract.pdf → out/contract-盖章.pdf" when it is done, go to `err` as it
  // finishes. Returns how many documents failed.
  static int Run(const std::vector<StampJob>& jobs,
                 const std::function<void(std::size_t, QTextStream&)>& stampOne, bool quiet,
                 QTextStream& err);
};

}  // namespace sealmaker::cli
