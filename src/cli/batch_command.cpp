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
#include <stdexcept>

#include "cli/command_files.h"
#include "cli/exit_status.h"
#include "cli/seal_file.h"
#include "gfx/font_faces.h"
#include "picture/file_io.h"
#include "seal/patterns/pattern_library.h"
#include "seal/round/round_seal_notes.h"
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
// several threads at once: Make keeps no state between calls.
class SealMaker {
 public:
  virtual ~SealMaker() = default;
  virtual MadeSeal Make(const QList<templates::ControlValue>& values,
                        const SealOutput& output) const = 0;
};

class RoundSealMaker : public SealMaker {
 public:
  RoundSealMaker(const SealFileBytes& sealFile, bool verbose)
      : base_(RoundSealFromFile(sealFile)), verbose_(verbose) {}

  MadeSeal Make(const QList<templates::ControlValue>& values,
                const SealOutput& output) const override {
    seal::RoundSealSettings settings = base_;
    for (const templates::ControlValue& value : values) {
      seal::ApplySettingText(settings, *seal::FindRoundSetting(value.control), value.text);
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

  MadeSeal Make(const QList<templates::ControlValue>& values,
                const SealOutput& output) const override {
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
  std::future<MadeSeal> bytes;
};

// Threads that make seals: one per core, as many as there are rows, never more than a few (a
// seal of print size takes tens of megabytes while it is drawn).
int SealWorkers(qsizetype rows) {
  constexpr int kMostWorkers = 8;
  const int cores = std::max(1, QThread::idealThreadCount());
  return static_cast<int>(std::min<qsizetype>({rows, cores, kMostWorkers}));
}

PendingRow StartRow(templates::SealTab tab, const SealMaker& maker, const QStringList& names,
                    const QStringList& values, qsizetype number, const OutputPattern& pattern,
                    const SealOutput& sealOutput, bool onWorker) {
  PendingRow row;
  row.number = number;
  try {
    if (values.size() != names.size()) {
      throw CliError(CliErrorCode::kFieldCount,
                     {QString::number(values.size()), QString::number(names.size())});
    }
    QHash<QString, QString> byName;
    QList<templates::ControlValue> controls;
    for (qsizetype i = 0; i < names.size(); ++i) {
      byName.insert(names[i], values[i]);
      controls.append(ResolveAssignment(tab, names[i], values[i]));
    }
    row.output = OutputName(pattern, byName);
    row.bytes =
        std::async(onWorker ? std::launch::async : std::launch::deferred,
                   [&maker, controls, sealOutput] { return maker.Make(controls, sealOutput); });
  } catch (const std::exception&) {
    row.refusal = std::current_exception();
  }
  return row;
}

// Writes a row's seal, in the order of the rows, once it is made; returns whether it was
// written. What is checked against the rows before it is checked here, in that order.
bool FinishRow(PendingRow& row, qsizetype total, const OutputPattern& pattern,
               QHash<QString, qsizetype>& written, bool quiet, QTextStream& err) {
  try {
    if (row.refusal) std::rethrow_exception(row.refusal);
    const QString key = QDir::cleanPath(QDir::current().absoluteFilePath(row.output));
    if (const auto earlier = written.constFind(key); earlier != written.cend()) {
      throw CliError(CliErrorCode::kAlreadyWritten, {row.output, QString::number(*earlier)});
    }
    // A row never writes through a link: a link in the folder could lead anywhere.
    RefuseLinkedFolders(pattern, row.output);
    const MadeSeal made = row.bytes.get();
    picture::WriteFileAtomically(row.output, made.bytes, picture::OutputLinks::kRefuse);
    written.insert(key, row.number);
    if (!quiet) err << '[' << row.number << '/' << total << "] " << row.output << '\n';
    for (const QString& note : made.notes)
      err << "sealmaker: row " << row.number << ": " << note << '\n';
    err.flush();
    return true;
  } catch (const std::exception& e) {
    err << "sealmaker: row " << row.number << ": " << QString::fromUtf8(e.what()) << '\n';
    err.flush();
    return false;
  }
}

// The rows below the first, made on as many threads as there are cores and written one by one
// in their order, as the reader gives them; returns whether all were written. The messages and
// files are those of making them one after the other.
bool MakeRows(templates::SealTab tab, const SealMaker& maker, text::CsvRowReader& reader,
              const QStringList& names, qsizetype total, const OutputPattern& pattern,
              const SealOutput& sealOutput, bool quiet, QTextStream& err) {
  const int workers = SealWorkers(total);
  QHash<QString, qsizetype> written;  // clean output path -> row that wrote it
  std::deque<PendingRow> pending;
  bool allWritten = true;
  const auto finishFirst = [&] {
    allWritten = FinishRow(pending.front(), total, pattern, written, quiet, err) && allWritten;
    pending.pop_front();
  };
  for (qsizetype n = 1; n <= total; ++n) {
    const QStringList values = reader.NextRow().value_or(QStringList());
    pending.push_back(StartRow(tab, maker, names, values, n, pattern, sealOutput, workers > 1));
    if (std::ssize(pending) >= workers) finishFirst();
  }
  while (!pending.empty())
    finishFirst();
  return allWritten;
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
    return MakeRows(request.tab, *maker, reader, names, total, pattern, sealOutput, request.quiet,
                    err)
               ? kExitDone
               : kExitError;
  } catch (const std::exception& e) {
    err << "sealmaker: " << QString::fromUtf8(e.what()) << '\n';
    err.flush();
    return kExitError;
  }
}

}  // namespace sealmaker::cli
