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

// Stamps many documents at once, each on a core of its own, each stamper independent of the
// others. A document that fails is named with why, and the others are done all the same.
class StampJobs {
 public:
  // The output of `input` by `pattern`: "{name}" stands for the input's file name without its
  // .pdf, as -o 'signed/{name}-盖章.pdf' names contract.pdf's signed/contract-盖章.pdf.
  static QString OutputFor(const QString& pattern, const QString& input);

  // Throws UsageError when a job reads or writes standard input or output, two jobs would write
  // one file, or a job would write over a document that a job reads: all before any is stamped.
  static void Check(const std::vector<StampJob>& jobs);

  // `stampOne` stamps a job, writing its notes and warnings to the stream it is given and
  // throwing for a document it cannot stamp. Each document's notes, and unless `quiet` a line
  // "sealmaker: 3/10 contract.pdf → out/contract-盖章.pdf" when it is done, go to `err` as it
  // finishes. Returns how many documents failed.
  static int Run(const std::vector<StampJob>& jobs,
                 const std::function<void(const StampJob&, QTextStream&)>& stampOne, bool quiet,
                 QTextStream& err);
};

}  // namespace sealmaker::cli
