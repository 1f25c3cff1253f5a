#include "cli/batch_command.h"

#include <QDir>
#include <QHash>
#include <QSet>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

#include "cli/command_line.h"
#include "gfx/font_faces.h"
#include "picture/file_io.h"
#include "picture/seal_picture_files.h"
#include "seal/export/seal_export.h"
#include "seal/patterns/pattern_library.h"
#include "seal/round/round_seal_renderer.h"
#include "seal/round/round_seal_settings.h"
#include "seal/square/square_seal_composer.h"
#include "seal/square/square_seal_settings.h"
#include "template/round_template.h"
#include "template/square_template.h"
#include "template/template_error.h"
#include "template/template_file.h"
#include "text/csv_reader.h"

namespace sealmaker::cli {
namespace {

std::runtime_error Error(const QString& message) {
  return std::runtime_error(message.toStdString());
}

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

std::runtime_error TemplateFailure(const templates::TemplateError& error) {
  const QString message = QString::fromUtf8(error.what());
  return Error(error.Reason().isEmpty() ? message : message + u' ' + error.Reason());
}

QStringList BaseTemplateLines(const QString& path) {
  if (path.isEmpty()) return {};
  try {
    return templates::ReadTemplateFile(path);
  } catch (const templates::TemplateError& error) {
    throw TemplateFailure(error);
  }
}

// Makes the file bytes of one seal from the settings columns of one row.
class SealMaker {
 public:
  // `transparent`: PNGs without background, as `render --transparent` writes them.
  explicit SealMaker(bool transparent) : transparent_(transparent) {}
  virtual ~SealMaker() = default;
  virtual bool IsSetting(const QString& name) const = 0;
  virtual picture::Bytes Make(const QStringList& names, const QStringList& values,
                              picture::PictureFileFormat format) const = 0;

 protected:
  bool transparent_;
};

class RoundSealMaker : public SealMaker {
 public:
  RoundSealMaker(const QStringList& templateLines, bool transparent)
      : SealMaker(transparent), base_(seal::RoundSealSettings::Defaults(gfx::DefaultSealFace())) {
    if (templateLines.isEmpty()) return;
    try {
      base_ = templates::ApplyRoundTemplate(base_, templateLines);
    } catch (const templates::TemplateError& error) {
      throw TemplateFailure(error);
    }
  }

  bool IsSetting(const QString& name) const override {
    return seal::FindRoundSetting(name) != nullptr;
  }

  picture::Bytes Make(const QStringList& names, const QStringList& values,
                      picture::PictureFileFormat format) const override {
    seal::RoundSealSettings settings = base_;
    for (qsizetype i = 0; i < names.size(); ++i) {
      seal::ApplySettingText(settings, *seal::FindRoundSetting(names[i]), values[i]);
    }
    if (transparent_ && format == picture::PictureFileFormat::kPng) {
      return seal::EncodePng(seal::TransparentRoundSeal(settings),
                             settings.Spin(&seal::RoundSealSettings::SpinEdit13));
    }
    // A fresh renderer for each seal: the renderer carries state from pass to pass, and each
    // file must be what `render` makes of the same settings.
    seal::RoundSealRenderer renderer(seal::PatternLibrary::Shared());
    renderer.RenderRoundSeal(settings);
    const QImage& preview = renderer.Preview();
    switch (format) {
      case picture::PictureFileFormat::kGif:
        return picture::EncodeRoundSealGif(preview);
      case picture::PictureFileFormat::kBmp:
        return picture::EncodeRoundSealBmp(preview, seal::RoundSealRenderer::SealColor(settings));
      case picture::PictureFileFormat::kPng:
        break;
    }
    return seal::EncodePng(preview);
  }

 private:
  seal::RoundSealSettings base_;
};

class SquareSealMaker : public SealMaker {
 public:
  SquareSealMaker(QStringList templateLines, bool transparent)
      : SealMaker(transparent), templateLines_(std::move(templateLines)) {
    // Applied once here so that a template that does not fit fails the whole batch at once.
    NewComposer();
  }

  bool IsSetting(const QString& name) const override {
    return seal::FindSquareSetting(name) != nullptr;
  }

  picture::Bytes Make(const QStringList& names, const QStringList& values,
                      picture::PictureFileFormat format) const override {
    const std::unique_ptr<seal::SquareSealComposer> composer = NewComposer();
    for (qsizetype i = 0; i < names.size(); ++i) {
      if (!composer->SetControlText(names[i], values[i])) {
        throw Error(QStringLiteral("%1 has no item \"%2\"").arg(names[i], values[i]));
      }
    }
    if (transparent_ && format == picture::PictureFileFormat::kPng) {
      return seal::EncodePng(seal::TransparentSquareSeal(*composer), seal::kSquareSealDpi);
    }
    const QImage& picture = composer->Picture();
    return format == picture::PictureFileFormat::kGif ? picture::EncodeSquareSealGif(picture)
                                                      : seal::EncodePng(picture);
  }

 private:
  // The tab as first shown, then the base template: each seal starts from there, as `render`'s
  // does, since the composer's handlers depend on the state before them.
  std::unique_ptr<seal::SquareSealComposer> NewComposer() const {
    auto composer = std::make_unique<seal::SquareSealComposer>(gfx::DefaultSealFace());
    composer->ts2Show();
    if (templateLines_.isEmpty()) return composer;
    try {
      templates::ApplySquareTemplate(*composer, templateLines_);
    } catch (const templates::TemplateError& error) {
      throw TemplateFailure(error);
    }
    return composer;
  }

  QStringList templateLines_;
};

std::unique_ptr<SealMaker> MakerForTab(const QString& tab, const QString& baseTemplate,
                                       bool transparent) {
  const QStringList lines = BaseTemplateLines(baseTemplate);
  if (tab == u"round") return std::make_unique<RoundSealMaker>(lines, transparent);
  return std::make_unique<SquareSealMaker>(lines, transparent);
}

picture::PictureFileFormat OutputFormat(const QString& tab, const QString& outputPattern) {
  const auto format = picture::OutputFormatForPath(outputPattern);
  const bool bmpAllowed = tab == u"round";
  if (!format || (*format == picture::PictureFileFormat::kBmp && !bmpAllowed)) {
    throw Error(bmpAllowed ? QStringLiteral("the output's extension picks the format: .png, "
                                            ".gif or .bmp")
                           : QStringLiteral("the output's extension picks the format: .png or "
                                            ".gif"));
  }
  return *format;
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
              picture::PictureFileFormat format, QTextStream& err) {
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
      picture::WriteFileAtomically(output, maker.Make(names, values, format));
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
    const picture::PictureFileFormat format = OutputFormat(tab, outputPattern);
    if (transparent && format != picture::PictureFileFormat::kPng) {
      throw Error(QStringLiteral("--transparent takes a .png output"));
    }
    const OutputPattern pattern = ParseOutputPattern(outputPattern);
    const std::unique_ptr<SealMaker> maker = MakerForTab(tab, baseTemplate, transparent);
    const picture::Bytes bytes = picture::ReadWholeFile(csvPath);
    const QList<QStringList> rows = text::ReadCsv(QByteArrayView(
        reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
    if (rows.size() < 2) {
      throw Error(
          QStringLiteral("the CSV file needs a first row of setting names and a row "
                         "for each seal"));
    }
    CheckColumns(*maker, tab, rows.first(), pattern);
    return MakeRows(*maker, rows, pattern, format, err) ? kExitDone : kExitError;
  } catch (const std::exception& e) {
    err << "sealmaker: " << QString::fromUtf8(e.what()) << '\n';
    err.flush();
    return kExitError;
  }
}

}  // namespace sealmaker::cli
