// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdf/stamp_jobs.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRunnable>
#include <QThreadPool>
#include <exception>
#include <mutex>

#include "cli/cli_error.h"
#include "cli/command_files.h"
#include "picture/file_io.h"

namespace sealmaker::cli {
namespace {

// Two paths name one file when they are the same once made absolute and clean, or, for files
// that are there, the same file by another way (a link, a bind mount).
QString Absolute(const QString& path) {
  return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

bool SameDocument(const QString& a, const QString& b) {
  return Absolute(a) == Absolute(b) ||
         (QFileInfo::exists(a) && QFileInfo::exists(b) && picture::SameFile(a, b));
}

}  // namespace

QString StampJobs::OutputFor(const QString& pattern, const QString& input) {
  QString name = QFileInfo(input).fileName();
  if (name.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) name.chop(4);
  return QString(pattern).replace(QStringLiteral("{name}"), name);
}

void StampJobs::Check(const std::vector<StampJob>& jobs) {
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
    for (const StampJob& other : jobs) {
      if (SameDocument(other.input, job.output)) {
        throw UsageError(CliErrorCode::kOutputOverInput, {job.input, job.output, other.input});
      }
    }
  }
}

int StampJobs::Run(const std::vector<StampJob>& jobs,
                   const std::function<void(const StampJob&, QTextStream&)>& stampOne, bool quiet,
                   QTextStream& err) {
  std::mutex reporting;
  int done = 0;
  int failed = 0;
  const QString total = QString::number(jobs.size());
  QThreadPool pool;
  pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
  for (const StampJob& job : jobs) {
    pool.start([&, job] {
      QString notes;
      QTextStream noteStream(&notes);
      QString failure;
      try {
        stampOne(job, noteStream);
      } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
      }
      noteStream.flush();
      // One document's lines together, whatever the others print meanwhile.
      const std::lock_guard<std::mutex> lock(reporting);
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
  pool.waitForDone();
  if (failed > 0) {
    err << "sealmaker: " << failed << " of " << total << " documents were not stamped" << Qt::endl;
  }
  return failed;
}

}  // namespace sealmaker::cli
