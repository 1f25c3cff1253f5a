// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/seal_file.h"

#include <QFileInfo>

#include "cli/command_files.h"

#include "gfx/font_faces.h"
#include "seal/patterns/pattern_library.h"
#include "template/round_template.h"
#include "template/seal_file_tab.h"
#include "template/seal_json.h"
#include "template/square_template.h"
#include "template/template_file.h"
#include "text/excerpt.h"
#include "text/name_choices.h"

namespace sealmaker::cli {
namespace {

// Runs `read` on the bytes of a JSON seal file; what `read` refuses fails as
// "seal.json: <reason>".
template <typename Read>
auto ParseJsonSealFile(const SealFileBytes& file, Read read) {
  try {
    return read(QByteArrayView(file.bytes));
  } catch (const std::invalid_argument& error) {
    throw Error(
        QStringLiteral("%1: %2").arg(text::Excerpt(file.path), QString::fromUtf8(error.what())));
  }
}

// The lines of a template's bytes; no value without a file.
std::optional<QStringList> TemplateLines(const SealFileBytes& file) {
  if (file.path.isEmpty()) return std::nullopt;
  return templates::TemplateFileLines(file.bytes);
}

// A -t file that could not be read. The template reader answers that as the window does, with
// its message that the template does not fit the tab, which misleads when the file is not there
// at all: the command line says so instead, and otherwise why the file could not be read.
std::runtime_error UnreadableSealFile(const QString& path, const templates::TemplateError& error) {
  if (!QFileInfo::exists(path)) {
    return Error(QStringLiteral("cannot read %1: no such file").arg(text::Excerpt(path, 200)));
  }
  return Error(error.Reason().isEmpty() ? QString::fromUtf8(error.what()) : error.Reason());
}

}  // namespace

std::runtime_error Error(const QString& message) {
  return std::runtime_error(message.toStdString());
}

std::runtime_error TemplateFailure(const templates::TemplateError& error) {
  const QString message = QString::fromUtf8(error.what());
  return Error(error.Reason().isEmpty() ? message : message + u' ' + error.Reason());
}

SealFileBytes ReadSealFile(const QString& path) {
  if (path.isEmpty()) return {};
  const bool json = templates::IsSealJsonFile(path);
  try {
    return {path, json,
            json ? templates::ReadSealJsonFile(path) : templates::ReadTemplateFileBytes(path)};
  } catch (const templates::TemplateError& error) {
    throw UnreadableSealFile(path, error);
  }
}

std::optional<templates::SealTab> SealFileTab(const SealFileBytes& file) {
  if (file.path.isEmpty()) return std::nullopt;
  return ParseJsonSealFile(
      file, [&file](QByteArrayView bytes) { return templates::SealFileTab(bytes, file.json); });
}

seal::RoundSealSettings RoundSealFromFile(const SealFileBytes& file) {
  const QString face = gfx::DefaultSealFace();
  if (file.json) {
    return ParseJsonSealFile(file, [&](QByteArrayView bytes) {
      return templates::RoundSealOfJson(templates::ParseSealJson(bytes, templates::SealTab::kRound),
                                        face);
    });
  }
  seal::RoundSealSettings defaults = seal::RoundSealSettings::Defaults(face);
  const std::optional<QStringList> lines = TemplateLines(file);
  if (!lines) return defaults;
  try {
    return templates::ApplyRoundTemplate(defaults, *lines);
  } catch (const templates::TemplateError& error) {
    throw TemplateFailure(error);
  }
}

SquareSealStart SquareSealStartFromFile(const SealFileBytes& file) {
  if (!file.json) return {TemplateLines(file), std::nullopt};
  return {std::nullopt, ParseJsonSealFile(file, [](QByteArrayView bytes) {
            return templates::ParseSealJson(bytes, templates::SealTab::kSquare);
          })};
}

void StartSquareSeal(seal::SquareSealComposer& composer, const SquareSealStart& start) {
  composer.ts2Show();
  try {
    if (start.templateLines) templates::ApplySquareTemplate(composer, *start.templateLines);
    if (start.json) templates::ApplySquareJson(composer, *start.json);
  } catch (const templates::TemplateError& error) {
    throw TemplateFailure(error);
  } catch (const std::invalid_argument& error) {
    throw Error(QString::fromUtf8(error.what()));
  }
}

void SetSquareControl(seal::SquareSealComposer& composer, const QString& name,
                      const QString& value) {
  if (!templates::ChangeSquareControl(composer, name, value)) {
    throw Error(templates::SquareControlRefusal(name, value));
  }
}

std::pair<QString, QString> SplitAssignment(const QString& assignment) {
  const qsizetype equals = assignment.indexOf(u'=');
  if (equals <= 0) {
    throw UsageError("--set takes NAME=VALUE, not \"" + text::Excerpt(assignment).toStdString() +
                     "\"");
  }
  return {assignment.left(equals), assignment.mid(equals + 1)};
}

templates::ControlValue ResolveAssignment(templates::SealTab tab, const QString& name,
                                          const QString& value) {
  try {
    return templates::ResolveSetting(tab, name, value);
  } catch (const std::invalid_argument& error) {
    throw Error(QString::fromUtf8(error.what()));
  }
}

seal::RoundSealSettings RoundSealFromArguments(const SealFileBytes& sealFile,
                                               const QStringList& assignments) {
  seal::RoundSealSettings settings = RoundSealFromFile(sealFile);
  for (const QString& assignment : assignments) {
    const auto [name, value] = SplitAssignment(assignment);
    const templates::ControlValue control =
        ResolveAssignment(templates::SealTab::kRound, name, value);
    seal::ApplySettingText(settings, *seal::FindRoundSetting(control.control), control.text);
  }
  return settings;
}

void StartSquareSealWith(seal::SquareSealComposer& composer, const SealFileBytes& sealFile,
                         const QStringList& assignments) {
  StartSquareSeal(composer, SquareSealStartFromFile(sealFile));
  for (const QString& assignment : assignments) {
    const auto [name, value] = SplitAssignment(assignment);
    const templates::ControlValue control =
        ResolveAssignment(templates::SealTab::kSquare, name, value);
    SetSquareControl(composer, control.control, control.text);
  }
}

SealOutput SealOutputFor(const QString& output, const QString& format, seal::SealShape shape,
                         bool transparent) {
  const QString kind = OutputFormat(output, format);
  const bool round = shape == seal::SealShape::kRound;
  const QList<const seal::OutputFormatRow*> formats = seal::SealFormats(shape);
  const std::string named = text::Alternatives(seal::Extensions(formats)).toStdString();
  if (kind.isEmpty() && IsStandardStream(output)) {
    throw UsageError("-o - (standard output) needs --format " + named);
  }
  const seal::OutputFormatRow* chosen = seal::FindOutputFormat(kind);
  if (transparent && (chosen == nullptr || !chosen->takesTransparent)) {
    const QList<const seal::OutputFormatRow*> transparentFormats = seal::OutputFormatsWhere(
        [](const seal::OutputFormatRow& row) { return row.takesTransparent; });
    throw UsageError("--transparent takes a " +
                     text::Alternatives(seal::Extensions(transparentFormats, true)).toStdString() +
                     " output");
  }
  if (chosen != nullptr && chosen->DrawsSeal(shape)) {
    return {chosen, transparent ? seal::Background::kTransparent : seal::Background::kWhite};
  }
  if (!format.isEmpty()) {
    throw UsageError("the " + std::string(round ? "round" : "square") + " seal is written as " +
                     named + ", not " + kind.toStdString());
  }
  throw UsageError("the output's extension picks the format: " +
                   text::Alternatives(seal::Extensions(formats, true)).toStdString());
}

picture::Bytes RoundSealFileBytes(const seal::RoundSealSettings& settings,
                                  const SealOutput& output) {
  return seal::RoundSealBytes(*output.format, settings, seal::PatternLibrary::Shared(),
                              output.background);
}

picture::Bytes SquareSealFileBytes(const seal::SquareSealComposer& composer,
                                   const SealOutput& output) {
  return seal::SquareSealBytes(*output.format, composer, output.background);
}

}  // namespace sealmaker::cli
