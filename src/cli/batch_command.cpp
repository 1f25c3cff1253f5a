// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/batch_command.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QThread>
#include <algorithm>
#include <deque>
#include <exception>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

#include "cli/command_files.h"
#include "cli/exit_status.h"
#include "cli/seal_file.h"
#include "cli/worker_pool.h"
#include "gfx/font_faces.h"
#include "gfx/image_canvas.h"
#include "picture/file_io.h"
#include "picture/seal_picture_files.h"
#include "seal/patterns/pattern_library.h"
#include "seal/round/round_seal_notes.h"
#include "seal/round/round_seal_renderer.h"
#include "seal/round/round_seal_settings.h"
#include "seal/square/square_seal_composer.h"
#include "seal/square/square_seal_settings.h"
#include "text/csv_reader.h"
#include "text/excerpt.h"

namespace sealmaker::cli {
namespace {

// A batch is a list of seals, a few hundred bytes a row; the file is read whole, so its size is
// bounded well above any real batch.
constexpr picture::ReadLimit kCsvFileLimit{std::size_t{16} << 20, "a CSV file"};

// The output pattern cut at its {NAME} places: literal text and column names, alternating,
// starting and ending with literal text (possibly empty).
struct OutputPattern {
  QStringList literals;  // one more than names
  QStringList names;
};

OutputPattern ParseOutputPattern(const QString& pattern) {
  OutputPattern parsed;
  qsizetype from = 0;
  for (;;) {
    const qsizetype open = pattern.indexOf(u'{', from);
    if (open < 0) break;
    const qsizetype close = pattern.indexOf(u'}', open + 1);
    if (close < 0) throw UsageError(CliErrorCode::kPatternBrace);
    const QString name = pattern.mid(open + 1, close - open - 1);
    if (name.isEmpty() || name.contains(u'{')) {
      throw UsageError(CliErrorCode::kPatternEmptyBraces);
    }
    parsed.literals.append(pattern.mid(from, open - from));
    parsed.names.append(name);
    from = close + 1;
  }
  parsed.literals.append(pattern.mid(from));
  if (parsed.names.isEmpty()) {
    throw UsageError(CliErrorCode::kPatternNoColumn);
  }
  return parsed;
}

// The folder the pattern writes to, when no {NAME} decides it: it must exist before the first row
// is drawn, or every row would fail the same way.
void CheckOutputFolder(const QString& outputPattern) {
  const qsizetype slash = outputPattern.lastIndexOf(u'/');
  const QString folder = slash < 0 ? QStringLiteral(".") : outputPattern.left(slash + 1);
  if (folder.contains(u'{')) return;
  if (!QFileInfo(folder).isDir()) {
    throw CliError(CliErrorCode::kNoOutputFolder, {text::Excerpt(folder, 200)});
  }
}

// A row's folders below the pattern's own folder, where a {NAME} picks the folder: none of them
// may be a link, or the row would write outside the folder the pattern names.
void RefuseLinkedFolders(const OutputPattern& pattern, const QString& output) {
  const qsizetype fixed = pattern.literals.first().lastIndexOf(u'/') + 1;
  for (qsizetype slash = output.indexOf(u'/', fixed); slash > 0;
       slash = output.indexOf(u'/', slash + 1)) {
    const QString folder = output.left(slash);
    if (QFileInfo(folder).isSymLink()) {
      throw CliError(CliErrorCode::kLinkedFolder, {text::Excerpt(folder, 200)});
    }
  }
}

bool HoldsControlCharacter(const QString& value) {
  return std::any_of(value.cbegin(), value.cend(),
                     [](QChar ch) { return ch.category() == QChar::Other_Control; });
}

// The output name of one row. A value that is empty, holds "/", ".." or a control character (a
// zero character would cut the name short) is refused, so that a row can neither escape the
// pattern's folder, nor reach another one, nor write under another name.
QString OutputName(const OutputPattern& pattern, const QHash<QString, QString>& values) {
  QString name = pattern.literals.first();
  for (qsizetype i = 0; i < pattern.names.size(); ++i) {
    const QString& column = pattern.names[i];
    const QString value = values.value(column);
    if (value.isEmpty()) {
      throw CliError(CliErrorCode::kColumnEmpty, {column});
    }
    if (value.contains(u'/') || value.contains(QStringLiteral(".."))) {
      throw CliError(CliErrorCode::kColumnHoldsPath, {column, text::Excerpt(value)});
    }
    if (HoldsControlCharacter(value)) {
      throw CliError(CliErrorCode::kColumnHoldsControl, {column, text::Excerpt(value)});
    }
    name += value + pattern.literals[i + 1];
  }
  return name;
}

// One row's seal: its file bytes and what its pass says (render's lines, without "sealmaker: ").
struct MadeSeal {
  picture::Bytes bytes;
  QStringList notes;
};

// Makes the file bytes of one seal from the settings columns of one row. Rows are made on
// several threads at once: Make keeps no state between calls but what `state` keeps, the state of
// the thread it runs on (nullptr for none), which changes no byte of what it makes.
class SealMaker {
 public:
  virtual ~SealMaker() = default;
  // What each thread keeps from row to row; nullptr for nothing.
  virtual std::unique_ptr<WorkerState> NewWorkerState() const { return nullptr; }
  virtual MadeSeal Make(const QList<templates::ControlValue>& values, const SealOutput& output,
                        WorkerState* state) const = 0;
};

// A worker's round seal renderers, kept from row to row: a kept renderer draws the pixels a fresh
// one draws (the renderer's history tests hold it to that), and keeping it keeps its working
// bitmap, glyph outlines and fonts. One for the preview, one for the transparent PNG; a renderer
// whose pass failed is dropped, so that no half-drawn state reaches the next row.
class RoundSealWorker : public WorkerState {
 public:
  // The file of a picture format drawn by a kept renderer, with the pass's notes; no value for
  // a format that is not drawn from the preview (the SVG drawing).
  std::optional<MadeSeal> Picture(const seal::RoundSealSettings& settings,
                                  const SealOutput& output) {
    const QLatin1StringView extension(output.format->extension);
    const bool transparent = output.background == seal::Background::kTransparent;
    std::unique_ptr<seal::RoundSealRenderer>& kept = transparent ? transparent_ : opaque_;
    if (!(extension == "png" || (!transparent && (extension == "gif" || extension == "bmp")))) {
      return std::nullopt;
    }
    if (!kept) kept = NewRenderer(transparent);
    std::unique_ptr<seal::RoundSealRenderer> renderer = std::move(kept);
    renderer->RenderRoundSeal(settings);
    const QImage& preview = renderer->Preview();
    MadeSeal made;
    if (extension == "png") {
      made.bytes = transparent
                       ? picture::EncodePng(preview, settings.Spin(&seal::RoundSealSettings::dpi))
                       : picture::EncodePng(preview);
    } else if (extension == "gif") {
      made.bytes = picture::EncodeRoundSealGif(preview);
    } else {
      made.bytes =
          picture::EncodeRoundSealBmp(preview, seal::RoundSealRenderer::SealColor(settings));
    }
    // The fit and the missing characters are the pass's, whatever its canvas: NotesOfPass's.
    notes_ = renderer->Notes();
    kept = std::move(renderer);
    return made;
  }
  const seal::RoundSealNotes& Notes() const { return notes_; }

 private:
  static std::unique_ptr<seal::RoundSealRenderer> NewRenderer(bool transparent) {
    // As seal/export draws them: the transparent PNG on a transparent ImageCanvas.
    if (transparent) {
      return std::make_unique<seal::RoundSealRenderer>(
          seal::PatternLibrary::Shared(),
          std::make_unique<gfx::ImageCanvas>(gfx::ImageCanvas::Background::kTransparent));
    }
    return std::make_unique<seal::RoundSealRenderer>(seal::PatternLibrary::Shared());
  }

  std::unique_ptr<seal::RoundSealRenderer> opaque_;
  std::unique_ptr<seal::RoundSealRenderer> transparent_;
  seal::RoundSealNotes notes_;
};

class RoundSealMaker : public SealMaker {
 public:
  RoundSealMaker(const SealFileBytes& sealFile, bool verbose)
      : base_(RoundSealFromFile(sealFile)), verbose_(verbose) {}

  std::unique_ptr<WorkerState> NewWorkerState() const override {
    return std::make_unique<RoundSealWorker>();
  }

  MadeSeal Make(const QList<templates::ControlValue>& values, const SealOutput& output,
                WorkerState* state) const override {
    seal::RoundSealSettings settings = base_;
    for (const templates::ControlValue& value : values) {
      seal::ApplySettingText(settings, *seal::FindRoundSetting(value.control), value.text);
    }
    auto* worker = dynamic_cast<RoundSealWorker*>(state);
    if (worker != nullptr) {
      if (std::optional<MadeSeal> made = worker->Picture(settings, output)) {
        made->notes = seal::CommandLineNoteLines(worker->Notes(), verbose_);
        return std::move(*made);
      }
    }
    MadeSeal made{RoundSealFileBytes(settings, output), {}};
    made.notes = seal::CommandLineNoteLines(
        seal::NotesOfPass(settings, seal::PatternLibrary::Shared()), verbose_);
    return made;
  }

 private:
  seal::RoundSealSettings base_;
  bool verbose_ = false;
};

class SquareSealMaker : public SealMaker {
 public:
  explicit SquareSealMaker(const SealFileBytes& sealFile)
      : start_(SquareSealStartFromFile(sealFile)) {
    // Applied once here so that a template that does not fit fails the whole batch at once.
    NewComposer();
  }

  MadeSeal Make(const QList<templates::ControlValue>& values, const SealOutput& output,
                WorkerState*) const override {
    const std::unique_ptr<seal::SquareSealComposer> composer = NewComposer();
    for (const templates::ControlValue& value : values) {
      SetSquareControl(*composer, value.control, value.text);
    }
    return {SquareSealFileBytes(*composer, output), {}};
  }

 private:
  // The tab as first shown, then the base seal file: each seal starts from there, as `render`'s
  // does, since the composer's handlers depend on the state before them.
  std::unique_ptr<seal::SquareSealComposer> NewComposer() const {
    auto composer = std::make_unique<seal::SquareSealComposer>(gfx::DefaultSealFace());
    StartSquareSeal(*composer, start_);
    return composer;
  }

  SquareSealStart start_;
};

std::unique_ptr<SealMaker> MakerForTab(templates::SealTab tab, const SealFileBytes& sealFile,
                                       bool verbose) {
  if (tab == templates::SealTab::kRound) return std::make_unique<RoundSealMaker>(sealFile, verbose);
  return std::make_unique<SquareSealMaker>(sealFile);
}

// The first row: setting names of the tab, each setting once, and every {NAME} of the output
// among them.
void CheckColumns(templates::SealTab tab, const QStringList& names, const OutputPattern& pattern) {
  QHash<const templates::NamedSetting*, QString> seen;  // setting -> the column that names it
  for (const QString& name : names) {
    const templates::NamedSetting* setting = templates::FindNamedSetting(tab, name);
    if (setting == nullptr) setting = templates::SettingOfControl(tab, name);
    if (setting == nullptr) {
      throw CliError(
          CliErrorCode::kUnknownColumn,
          {text::Excerpt(name), templates::NearestNamesHint(tab, name), templates::TabWord(tab)});
    }
    // The buttons of a radio group may each have a column of their own; a setting named by its
    // readable name has one column.
    const auto earlier = seen.constFind(setting);
    if (earlier != seen.cend() &&
        (*earlier == name || *earlier == setting->name || name == setting->name)) {
      if (*earlier == name) throw CliError(CliErrorCode::kColumnTwice, {text::Excerpt(name)});
      throw CliError(CliErrorCode::kSettingTwice,
                     {setting->name, text::Excerpt(*earlier), text::Excerpt(name)});
    }
    seen.insert(setting, name);
  }
  for (const QString& name : pattern.names) {
    if (!names.contains(name)) {
      throw CliError(CliErrorCode::kNoColumnForName, {name});
    }
  }
}

// A row read and named, its seal made meanwhile on a worker thread.
struct PendingRow {
  qsizetype number = 0;
  QString output;
  std::exception_ptr refusal;  // why the row cannot be made, found while reading it
  std::future<MadeSeal> made;
};

// A row whose file is being written on a writing thread, or that failed before it; reported in
// the order of the rows once its write is done.
struct WritingRow {
  qsizetype number = 0;
  QString output;
  QString key;  // the clean output path; empty for a row that failed before its write
  QStringList notes;
  std::exception_ptr failure;
  std::future<void> written;  // valid once the write was started
};

// Threads that make seals: one per core, as many as there are rows, never more than a few (a
// seal of print size takes tens of megabytes while it is drawn).
int SealWorkers(qsizetype rows) {
  constexpr int kMostWorkers = 8;
  const int cores = std::max(1, QThread::idealThreadCount());
  return static_cast<int>(std::min<qsizetype>({rows, cores, kMostWorkers}));
}

// Rows in flight for each worker: enough that a worker finds the next row waiting while the
// first row of the queue is being written and reported, few enough that the made files held in
// memory stay a few megabytes.
constexpr int kRowsPerWorker = 4;

// A row's values by column name, for its output name.
QHash<QString, QString> ValuesByName(const QStringList& names, const QStringList& values) {
  QHash<QString, QString> byName;
  for (qsizetype i = 0; i < names.size() && i < values.size(); ++i)
    byName.insert(names[i], values[i]);
  return byName;
}

QString CleanKey(const QString& output) {
  return QDir::cleanPath(QDir::current().absoluteFilePath(output));
}

// The rows of one batch: read in order, made on kept worker threads, written on writing threads
// (each file with its fsync, off the thread that reads and reports) and reported in the order of
// the rows. The messages and files are those of making and writing the rows one after the other:
// what is checked against the rows before a row is checked when those rows are done.
class RowPipeline {
 public:
  // `rows` of the CSV file's `total` are this batch's.
  RowPipeline(templates::SealTab tab, const SealMaker& maker, const QStringList& names,
              qsizetype rows, qsizetype total, const OutputPattern& pattern,
              const SealOutput& sealOutput, bool quiet, QTextStream& err)
      : tab_(tab),
        maker_(maker),
        names_(names),
        total_(total),
        pattern_(pattern),
        sealOutput_(sealOutput),
        quiet_(quiet),
        err_(err),
        workers_(SealWorkers(rows)),
        depth_(kRowsPerWorker * workers_),
        makers_(workers_, [&maker] { return maker.NewWorkerState(); }),
        writers_(workers_) {}

  // Row `number`, which this batch writes.
  void Add(const QStringList& values, qsizetype number) {
    making_.push_back(StartRow(values, number));
    while (std::ssize(making_) >= depth_)
      CheckFirst();
    ReportDone();
  }

  // Row `number`, which another shard writes: its name still counts, so that no two shards
  // write one file.
  void NameElsewhere(const QStringList& values, qsizetype number, const QString& shardName) {
    try {
      const QString key = CleanKey(OutputName(pattern_, ValuesByName(names_, values)));
      if (!elsewhere_.contains(key)) elsewhere_.insert(key, {number, shardName});
    } catch (const std::exception&) {
      // A row that has no name is that shard's to report.
    }
  }

  // Finishes every row; whether each one was written.
  bool Finish() {
    while (!making_.empty())
      CheckFirst();
    while (!writing_.empty())
      ReportFirst();
    return allWritten_;
  }

 private:
  PendingRow StartRow(const QStringList& values, qsizetype number) {
    PendingRow row;
    row.number = number;
    try {
      if (values.size() != names_.size()) {
        throw CliError(CliErrorCode::kFieldCount,
                       {QString::number(values.size()), QString::number(names_.size())});
      }
      QList<templates::ControlValue> controls;
      for (qsizetype i = 0; i < names_.size(); ++i)
        controls.append(ResolveAssignment(tab_, names_[i], values[i]));
      row.output = OutputName(pattern_, ValuesByName(names_, values));
      auto promise = std::make_shared<std::promise<MadeSeal>>();
      row.made = promise->get_future();
      makers_.Post([&maker = maker_, controls, output = sealOutput_, promise](WorkerState* state) {
        try {
          promise->set_value(maker.Make(controls, output, state));
        } catch (...) {
          promise->set_exception(std::current_exception());
        }
      });
    } catch (const std::exception&) {
      row.refusal = std::current_exception();
    }
    return row;
  }

  // Takes the first row of the queue once it is made and starts its write.
  void CheckFirst() {
    PendingRow row = std::move(making_.front());
    making_.pop_front();
    WritingRow next;
    next.number = row.number;
    next.output = row.output;
    try {
      if (row.refusal) std::rethrow_exception(row.refusal);
      const QString key = CleanKey(row.output);
      // An earlier row's write of the same file decides whether this one is refused.
      while (writingKeys_.contains(key))
        ReportFirst();
      if (const auto earlier = written_.constFind(key); earlier != written_.cend()) {
        throw CliError(CliErrorCode::kAlreadyWritten, {row.output, QString::number(*earlier)});
      }
      if (const auto other = elsewhere_.constFind(key);
          other != elsewhere_.cend() && other->number < row.number) {
        throw CliError(CliErrorCode::kNamedInOtherShard,
                       {row.output, QString::number(other->number), other->shard});
      }
      // A row never writes through a link: a link in the folder could lead anywhere.
      RefuseLinkedFolders(pattern_, row.output);
      MadeSeal made = row.made.get();
      next.notes = std::move(made.notes);
      next.key = key;
      writingKeys_.insert(key);
      auto promise = std::make_shared<std::promise<void>>();
      next.written = promise->get_future();
      writers_.Post([output = row.output, bytes = std::move(made.bytes), promise](WorkerState*) {
        try {
          // Atomic: a crash at any moment leaves the old file or the whole new one.
          picture::WriteFileAtomically(output, bytes, picture::OutputLinks::kRefuse);
          promise->set_value();
        } catch (...) {
          promise->set_exception(std::current_exception());
        }
      });
    } catch (const std::exception&) {
      next.failure = std::current_exception();
    }
    writing_.push_back(std::move(next));
    while (std::ssize(writing_) > depth_)
      ReportFirst();
  }

  // Reports the rows at the front whose writes are done, without waiting.
  void ReportDone() {
    using namespace std::chrono_literals;
    while (!writing_.empty() &&
           (!writing_.front().written.valid() ||
            writing_.front().written.wait_for(0s) == std::future_status::ready))
      ReportFirst();
  }

  // Waits for the first row's write and says how it went.
  void ReportFirst() {
    WritingRow row = std::move(writing_.front());
    writing_.pop_front();
    if (!row.key.isEmpty()) writingKeys_.remove(row.key);
    try {
      if (row.failure) std::rethrow_exception(row.failure);
      row.written.get();
      written_.insert(row.key, row.number);
      if (!quiet_) err_ << '[' << row.number << '/' << total_ << "] " << row.output << '\n';
      for (const QString& note : row.notes)
        err_ << "sealmaker: row " << row.number << ": " << note << '\n';
    } catch (const std::exception& e) {
      err_ << "sealmaker: row " << row.number << ": " << QString::fromUtf8(e.what()) << '\n';
      allWritten_ = false;
    }
    err_.flush();
  }

  struct OtherShardRow {
    qsizetype number;
    QString shard;
  };

  templates::SealTab tab_;
  const SealMaker& maker_;
  const QStringList& names_;
  qsizetype total_;
  const OutputPattern& pattern_;
  SealOutput sealOutput_;
  bool quiet_;
  QTextStream& err_;
  int workers_;
  int depth_;
  std::deque<PendingRow> making_;
  std::deque<WritingRow> writing_;
  QHash<QString, qsizetype> written_;        // clean output path -> row that wrote it
  QSet<QString> writingKeys_;                // clean output paths being written
  QHash<QString, OtherShardRow> elsewhere_;  // clean output path -> first row of another shard
  bool allWritten_ = true;
  // Last, so that their threads end first, with every task they were given done.
  WorkerPool makers_;
  WorkerPool writers_;
};

// The rows below the first that `shard` takes, made and written by a RowPipeline; returns
// whether all were written.
bool MakeRows(templates::SealTab tab, const SealMaker& maker, text::CsvRowReader& reader,
              const QStringList& names, qsizetype total, const OutputPattern& pattern,
              const SealOutput& sealOutput, const BatchShard& shard, bool quiet, QTextStream& err) {
  const qsizetype rowsHere = (total - shard.index + shard.count - 1) / shard.count;
  if (rowsHere < 1) return true;
  RowPipeline rows(tab, maker, names, rowsHere, total, pattern, sealOutput, quiet, err);
  for (qsizetype n = 1; n <= total; ++n) {
    const QStringList values = reader.NextRow().value_or(QStringList());
    const int rowShard = ShardOfRow(n, shard.count);
    if (rowShard == shard.index) {
      rows.Add(values, n);
    } else {
      rows.NameElsewhere(values, n, QStringLiteral("%1/%2").arg(rowShard).arg(shard.count));
    }
  }
  return rows.Finish();
}

// The rows after the first; reading them all first also finds a CSV error before any seal.
qsizetype CountSealRows(QByteArrayView csv) {
  text::CsvRowReader reader(csv);
  qsizetype rows = -1;
  while (reader.NextRow())
    ++rows;
  return rows;
}

// The CSV file's bytes, from standard input for "-".
picture::Bytes ReadCsv(const QString& csvPath) {
  return ReadInput(csvPath, kCsvFileLimit);
}

}  // namespace

int ShardOfRow(qsizetype row, int count) {
  return static_cast<int>((row - 1) % count);
}

BatchShard ParseShard(const QString& value, const QString& completionIndex) {
  const auto whole = [](QStringView text, int& number) {
    // Digits only: "+1", " 1" or "1e0" are no shard numbers a job array gives.
    if (text.isEmpty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), [](QChar c) {
          return c.isDigit() && c.unicode() < 128;
        }))
      return false;
    number = text.toInt();
    return true;
  };
  BatchShard shard;
  const qsizetype slash = value.indexOf(u'/');
  const bool fromJob = slash < 0;
  const QString index = fromJob ? completionIndex : value.left(slash);
  const QString count = fromJob ? value : value.mid(slash + 1);
  if (fromJob && completionIndex.isNull())
    throw UsageError(CliErrorCode::kShardNeedsIndex, {value});
  if (!whole(count, shard.count) || shard.count < 1 || !whole(index, shard.index) ||
      shard.index >= shard.count) {
    if (fromJob && whole(count, shard.count) && shard.count >= 1) {
      throw UsageError(CliErrorCode::kShardIndexOutOfRange, {completionIndex, value});
    }
    throw UsageError(CliErrorCode::kShardTakes, {value});
  }
  return shard;
}

int RunBatch(const BatchRequest& request, QTextStream& err) {
  if (IsStandardStream(request.outputPattern)) {
    throw UsageError(CliErrorCode::kBatchToStandardOutput);
  }
  const SealOutput sealOutput =
      SealOutputFor(request.outputPattern, QString(),
                    request.tab == templates::SealTab::kRound ? seal::SealShape::kRound
                                                              : seal::SealShape::kSquare,
                    request.transparent);
  const OutputPattern pattern = ParseOutputPattern(request.outputPattern);
  try {
    CheckOutputFolder(request.outputPattern);
    const std::unique_ptr<SealMaker> maker =
        MakerForTab(request.tab, ReadSealFile(request.sealFile), request.verbose);
    const picture::Bytes bytes = ReadCsv(request.csvPath);
    const QByteArrayView csv(reinterpret_cast<const char*>(bytes.data()),
                             static_cast<qsizetype>(bytes.size()));
    const qsizetype total = CountSealRows(csv);
    if (total < 1) {
      throw CliError(CliErrorCode::kNoSealRows);
    }
    text::CsvRowReader reader(csv);
    const QStringList names = *reader.NextRow();
    CheckColumns(request.tab, names, pattern);
    return MakeRows(request.tab, *maker, reader, names, total, pattern, sealOutput, request.shard,
                    request.quiet, err)
               ? kExitDone
               : kExitError;
  } catch (const std::exception& e) {
    err << "sealmaker: " << QString::fromUtf8(e.what()) << '\n';
    err.flush();
    return kExitError;
  }
}

}  // namespace sealmaker::cli
