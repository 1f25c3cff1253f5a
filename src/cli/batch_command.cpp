#include "cli/batch_command.h"

#include <QDir>
#include <QHash>
#include <QSet>
#include <exception>
#include <memory>
#include <stdexcept>

#include "cli/command_line.h"
#include "cli/seal_file.h"
#include "gfx/font_faces.h"
#include "picture/file_io.h"
#include "seal/round/round_seal_settings.h"
#include "seal/square/square_seal_composer.h"
#include "seal/square/square_seal_settings.h"
#include "text/csv_reader.h"

namespace sealmaker::cli {
namespace {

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
    if (close < 0) throw Error(QStringLiteral("the output name has a \"{\" without \"}\""));
    const QString name = pattern.mid(open + 1, close - open - 1);
    if (name.isEmpty() || name.contains(u'{')) {
      throw Error(QStringLiteral("the output name's {...} must hold a column name"));
    }
    parsed.literals.append(pattern.mid(from, open - from));
    parsed.names.append(name);
    from = close + 1;
  }
  parsed.literals.append(pattern.mid(from));
  return parsed;
}

// The output name of one row. A value that is empty, holds "/" or ".." is refused, so that a
// row can neither escape the pattern's folder nor reach another one.
QString OutputName(const OutputPattern& pattern, const QHash<QString, QString>& values) {
  QString name = pattern.literals.first();
  for (qsizetype i = 0; i < pattern.names.size(); ++i) {
    const QString& column = pattern.names[i];
    const QString value = values.value(column);
    if (value.isEmpty()) {
      throw Error(QStringLiteral("{%1} is empty, so the row has no file name").arg(column));
    }
    if (value.contains(u'/') || value.contains(QStringLiteral(".."))) {
      throw Error(QStringLiteral("{%1} value \"%2\" holds \"/\" or \"..\"; a file name cannot")
                      .arg(column, value));
    }
    name += value + pattern.literals[i + 1];
  }
  return name;
}

// Makes the file bytes of one seal from the settings columns of one row.
class SealMaker {
 public:
  virtual ~SealMaker() = default;
  virtual bool IsSetting(const QString& name) const = 0;
  virtual picture::Bytes Make(const QStringList& names, const QStringList& values,
                              SealFile kind) const = 0;
};

class RoundSealMaker : public SealMaker {
 public:
  explicit RoundSealMaker(const QStringList& templateLines)
      : base_(RoundSealFromTemplate(templateLines)) {}

  bool IsSetting(const QString& name) const override {
    return seal::FindRoundSetting(name) != nullptr;
  }

  picture::Bytes Make(const QStringList& names, const QStringList& values,
                      SealFile kind) const override {
    seal::RoundSealSettings settings = base_;
    for (qsizetype i = 0; i < names.size(); ++i) {
      seal::ApplySettingText(settings, *seal::FindRoundSetting(names[i]), values[i]);
    }
    return RoundSealFileBytes(settings, kind);
  }

 private:
  seal::RoundSealSettings base_;
};

class SquareSealMaker : public SealMaker {
 public:
  explicit SquareSealMaker(QStringList templateLines) : templateLines_(std::move(templateLines)) {
    // Applied once here so that a template that does not fit fails the whole batch at once.
    NewComposer();
  }

  bool IsSetting(const QString& name) const override {
    return seal::FindSquareSetting(name) != nullptr;
  }

  picture::Bytes Make(const QStringList& names, const QStringList& values,
                      SealFile kind) const override {
    const std::unique_ptr<seal::SquareSealComposer> composer = NewComposer();
    for (qsizetype i = 0; i < names.size(); ++i) {
      SetSquareControl(*composer, names[i], values[i]);
    }
    return SquareSealFileBytes(*composer, kind);
  }

 private:
  // The tab as first shown, then the base template: each seal starts from there, as `render`'s
  // does, since the composer's handlers depend on the state before them.
  std::unique_ptr<seal::SquareSealComposer> NewComposer() const {
    auto composer = std::make_unique<seal::SquareSealComposer>(gfx::DefaultSealFace());
    StartSquareSeal(*composer, templateLines_);
    return composer;
  }

  QStringList templateLines_;
};

std::unique_ptr<SealMaker> MakerForTab(const QString& tab, const QString& baseTemplate) {
  const QStringList lines = TemplateFileLines(baseTemplate);
  if (tab == u"round") return std::make_unique<RoundSealMaker>(lines);
  return std::make_unique<SquareSealMaker>(lines);
}

// The first row: setting names of the tab, each once, and every {NAME} of the output among them.
void CheckColumns(const SealMaker& maker, const QString& tab, const QStringList& names,
                  const OutputPattern& pattern) {
  QSet<QString> seen;
  for (const QString& name : names) {
    if (!maker.IsSetting(name)) {
      throw Error(
          QStringLiteral("the CSV file's first row names \"%1\", no setting (see: sealmaker "
                         "settings %2)")
              .arg(name, tab));
    }
    if (seen.contains(name)) {
      throw Error(QStringLiteral("the CSV file's first row names \"%1\" twice").arg(name));
    }
    seen.insert(name);
  }
  for (const QString& name : pattern.names) {
    if (!seen.contains(name)) {
      throw Error(QStringLiteral("the output name's {%1} is no column of the CSV file").arg(name));
    }
  }
}

// The rows below the first, each made and written on its own; returns whether all were written.
bool MakeRows(const SealMaker& maker, const QList<QStringList>& rows, const OutputPattern& pattern,
              SealFile kind, QTextStream& err) {
  const QStringList& names = rows.first();
  const qsizetype total = rows.size() - 1;
  QHash<QString, qsizetype> written;  // clean output path -> row that wrote it
  bool allWritten = true;
  for (qsizetype n = 1; n <= total; ++n) {
    const QStringList& values = rows[n];
    try {
      if (values.size() != names.size()) {
        throw Error(QStringLiteral("%1 fields where the first row has %2")
                        .arg(values.size())
                        .arg(names.size()));
      }
      QHash<QString, QString> byName;
      for (qsizetype i = 0; i < names.size(); ++i)
        byName.insert(names[i], values[i]);
      const QString output = OutputName(pattern, byName);
      const QString key = QDir::cleanPath(QDir::current().absoluteFilePath(output));
      if (const auto earlier = written.constFind(key); earlier != written.cend()) {
        throw Error(QStringLiteral("%1 was already written by row %2").arg(output).arg(*earlier));
      }
      picture::WriteFileAtomically(output, maker.Make(names, values, kind));
      written.insert(key, n);
      err << '[' << n << '/' << total << "] " << output << '\n';
    } catch (const std::exception& e) {
      allWritten = false;
      err << "sealmaker: row " << n << ": " << QString::fromUtf8(e.what()) << '\n';
    }
    err.flush();
  }
  return allWritten;
}

}  // namespace

int RunBatch(const QString& tab, const QString& baseTemplate, const QString& csvPath,
             const QString& outputPattern, QTextStream& err, bool transparent) {
  try {
    const SealFile kind = SealFileForPath(
        outputPattern, tab == u"round" ? SealShape::kRound : SealShape::kSquare, transparent);
    const OutputPattern pattern = ParseOutputPattern(outputPattern);
    const std::unique_ptr<SealMaker> maker = MakerForTab(tab, baseTemplate);
    const picture::Bytes bytes = picture::ReadWholeFile(csvPath);
    const QList<QStringList> rows = text::ReadCsv(QByteArrayView(
        reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
    if (rows.size() < 2) {
      throw Error(
          QStringLiteral("the CSV file needs a first row of setting names and a row "
                         "for each seal"));
    }
    CheckColumns(*maker, tab, rows.first(), pattern);
    return MakeRows(*maker, rows, pattern, kind, err) ? kExitDone : kExitError;
  } catch (const std::exception& e) {
    err << "sealmaker: " << QString::fromUtf8(e.what()) << '\n';
    err.flush();
    return kExitError;
  }
}

}  // namespace sealmaker::cli
