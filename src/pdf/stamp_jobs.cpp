// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdf/stamp_jobs.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRunnable>
#include <QSet>
#include <QThreadPool>
#include <exception>
#include <mutex>

#include "cli/cli_error.h"
#include "cli/command_files.h"
#include "picture/file_io.h"
#include "text/csv_reader.h"
#include "text/excerpt.h"

namespace sealmaker::cli {
namespace {

// A jobs file is a line a document; it is read whole, bounded as every CSV file is.
constexpr picture::ReadLimit kJobFileLimit{std::size_t{16} << 20, "a CSV file"};

// Two paths name one file when they are the same once made absolute and clean, or, for files
// that are there, the same file by another way (a link, a bind mount).
QString Absolute(const QString& path) {
  // The path is worked out from its text and the current folder alone, so it serves an output that
  // is not there yet. In folder /work, "out/../a.pdf" and "a.pdf" both give "/work/a.pdf"; links
  // are not followed here.
  return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

bool SameDocument(const QString& a, const QString& b) {
  // The cheap comparison of names comes first. The file system is asked only when both files are
  // there, so an output yet to be created can match by its path alone.
  return Absolute(a) == Absolute(b) ||
         (QFileInfo::exists(a) && QFileInfo::exists(b) && picture::SameFile(a, b));
}

}  // namespace

// The pattern is copied because replace() changes the string in place, at each "{name}" it holds.
// The ending is dropped in any case of letters and once: "a.PDF" gives "a", "a.pdf.pdf" gives
// "a.pdf". A pattern without "{name}" gives the same output for every input, which Check refuses
// once there are two jobs.
QString StampJobs::OutputFor(const QString& pattern, const QString& input) {
  QString name = QFileInfo(input).fileName();
  if (name.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) name.chop(4);
  return QString(pattern).replace(QStringLiteral("{name}"), name);
}

std::vector<StampJobRow> StampJobs::ReadJobFile(const QString& path) {
  const picture::Bytes bytes = ReadInput(path, kJobFileLimit);
  const QList<QStringList> rows = text::ReadCsv(QByteArrayView(
      reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
  // The first row holds the names, so a file needs two rows to describe one job.
  if (rows.size() < 2) throw UsageError(CliErrorCode::kNoJobRows);
  // Where each column of the file goes in a row.
  using Field = QString StampJobRow::*;
  const QHash<QString, Field> known = {{QStringLiteral("input"), &StampJobRow::input},
                                       {QStringLiteral("output"), &StampJobRow::output},
                                       {QStringLiteral("seal"), &StampJobRow::seal},
                                       {QStringLiteral("page"), &StampJobRow::page},
                                       {QStringLiteral("at"), &StampJobRow::at},
                                       {QStringLiteral("at-text"), &StampJobRow::atText},
                                       {QStringLiteral("match"), &StampJobRow::match},
                                       {QStringLiteral("offset"), &StampJobRow::offset}};
  // columns[c] is the member that field c of each later row is stored in, which is how the columns
  // may come in any order.
  std::vector<Field> columns;
  QSet<QString> named;
  for (const QString& raw : rows.first()) {
    // Spaces around a column's name are dropped, but its case counts: " page" is known, "Page" is
    // not. The fields of the rows below are stored untrimmed.
    const QString name = raw.trimmed();
    if (!known.contains(name))
      throw UsageError(CliErrorCode::kUnknownJobColumn, {text::Excerpt(name)});
    if (named.contains(name)) throw UsageError(CliErrorCode::kColumnTwice, {name});
    named.insert(name);
    columns.push_back(known.value(name));
  }
  if (!named.contains(QStringLiteral("input"))) throw UsageError(CliErrorCode::kNoJobRows);
  std::vector<StampJobRow> jobs;
  for (qsizetype i = 1; i < rows.size(); ++i) {
    const QStringList& fields = rows[i];
    StampJobRow job;
    // Index 0 is the row of names, so the first job, at index 1, is row 2.
    job.row = static_cast<int>(i + 1);
    // Checked before the copy below, which indexes `fields` by the columns of the first row.
    if (fields.size() != static_cast<qsizetype>(columns.size())) {
      throw UsageError(
          CliErrorCode::kJobRow,
          {QString::number(job.row), QStringLiteral("%1 fields where the first row has %2")
                                         .arg(fields.size())
                                         .arg(columns.size())});
    }
    for (std::size_t c = 0; c < columns.size(); ++c)
      job.*columns[c] = fields[static_cast<qsizetype>(c)];
    if (job.input.isEmpty()) {
      throw UsageError(CliErrorCode::kJobRow,
                       {QString::number(job.row), QStringLiteral("no input")});
    }
    jobs.push_back(job);
  }
  return jobs;
}

void StampJobs::Check(const std::vector<StampJob>& jobs) {
  // Keyed by the absolute path, so "out/a.pdf" and "./out/a.pdf" collide. The pointers lead into
  // `jobs`, which stays unchanged while the map lives, and let the message name the earlier input.
  QHash<QString, const StampJob*> outputs;
  for (const StampJob& job : jobs) {
    if (IsStandardStream(job.input) || IsStandardStream(job.output)) {
      throw UsageError(CliErrorCode::kManyDocumentsStandardStream);
    }
    const QString output = Absolute(job.output);
    if (const auto earlier = outputs.constFind(output); earlier != outputs.constEnd()) {
      throw UsageError(CliErrorCode::kOutputsCollide, {(*earlier)->input, job.input, job.output});
    }
    outputs.insert(output, &job);
    // The job itself is among the others, so writing over its own input is refused too. So is a
    // chain such as a.pdf to b.pdf beside b.pdf to c.pdf: the jobs run side by side, and nothing
    // settles whether b.pdf is read before it is overwritten.
    for (const StampJob& other : jobs) {
      if (SameDocument(other.input, job.output)) {
        throw UsageError(CliErrorCode::kOutputOverInput, {job.input, job.output, other.input});
      }
    }
  }
}

int StampJobs::Run(const std::vector<StampJob>& jobs,
                   const std::function<void(std::size_t, QTextStream&)>& stampOne, bool quiet,
                   QTextStream& err) {
  // Guards `done`, `failed` and `err`, which the tasks share. All of them outlive the tasks, as
  // the pool is declared after them and waits for its tasks when it is destroyed.
  std::mutex reporting;
  int done = 0;
  int failed = 0;
  const QString total = QString::number(jobs.size());
  QThreadPool pool;
  pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
  for (std::size_t index = 0; index < jobs.size(); ++index) {
    // `index` is copied because the loop moves on before the task runs; the rest is taken by
    // reference and stays alive until waitForDone returns. `stampOne` is called from several
    // threads at once, outside the lock, so it must not touch shared state unguarded.
    pool.start([&, index] {
      const StampJob& job = jobs[index];
      QString notes;
      QTextStream noteStream(&notes);
      QString failure;
      try {
        stampOne(index, noteStream);
      } catch (const std::exception& e) {
        // Kept as text until the lock is held, so that one failure neither stops the other tasks
        // nor breaks into their lines.
        failure = QString::fromUtf8(e.what());
      }
      noteStream.flush();
      // One document's lines together, whatever the others print meanwhile.
      const std::lock_guard<std::mutex> lock(reporting);
      // Counts documents in the order they finish, failed ones included, so the numbers printed
      // rise steadily but need not follow the order of `jobs`.
      ++done;
      err << notes;
      const QString name = QFileInfo(job.input).fileName();
      if (!failure.isEmpty()) {
        ++failed;
        err << "sealmaker: " << done << "/" << total << " " << name << " failed: " << failure
            << Qt::endl;
      } else if (!quiet) {
        err << "sealmaker: " << done << "/" << total << " " << name << " → " << job.output
            << Qt::endl;
      }
    });
  }
  // After this no task is running, so `failed` and `err` can be used without the lock.
  pool.waitForDone();
  if (failed > 0) {
    err << "sealmaker: " << failed << " of " << total << " documents were not stamped" << Qt::endl;
  }
  return failed;
}

}  // namespace sealmaker::cli
