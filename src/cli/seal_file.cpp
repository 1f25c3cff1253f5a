// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/seal_file.h"

#include <QFileInfo>

#include "cli/command_files.h"

#include "gfx/font_faces.h"
#include "picture/picture_error.h"
#include "picture/seal_picture_files.h"
#include "seal/export/seal_export.h"
#include "seal/patterns/pattern_library.h"
#include "seal/round/round_seal_renderer.h"
#include "template/round_template.h"
#include "template/seal_json.h"
#include "template/square_template.h"
#include "template/template_file.h"
#include "text/excerpt.h"
#include "text/setting_text_error.h"

namespace sealmaker::cli {
namespace {

picture::Bytes DocumentBytes(const QByteArray& document) {
  return picture::Bytes(document.begin(), document.end());
}

// The preview of one pass of a fresh renderer: a renderer carries state from pass to pass, and
// a file must be the same whatever was drawn before it.
QImage RoundSealPreview(const seal::RoundSealSettings& settings) {
  seal::RoundSealRenderer renderer(seal::PatternLibrary::Shared());
  renderer.RenderRoundSeal(settings);
  return renderer.Preview();
}

// Runs `read` on the bytes of a JSON seal file; what `read` refuses fails as
// "seal.json: <reason>".
template <typename Read>
auto ParseJsonSealFile(const SealFileBytes& file, Read read) {
  const auto refused = [&](const auto& reason) {
    return templates::TemplateError::Because(templates::TemplateErrorCode::kSealFileRefused,
                                             {text::Excerpt(file.path)}, reason);
  };
  try {
    return read(QByteArrayView(file.bytes));
  } catch (const templates::SettingError& error) {
    throw refused(error);
  } catch (const text::SettingTextError& error) {
    throw refused(error);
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
// The error is the file's own (a picture::PictureError), which is thrown as it stands.
[[noreturn]] void ThrowUnreadableSealFile(const QString& path,
                                          const templates::TemplateError& error) {
  if (!QFileInfo::exists(path)) {
    throw CliError(CliErrorCode::kNoSuchSealFile, {text::Excerpt(path, 200)});
  }
  if (const auto* reason = dynamic_cast<const picture::PictureError*>(error.Cause())) {
    throw *reason;
  }
  throw error;
}

}  // namespace

CliError Error(const QString& message) {
  return CliError(CliErrorCode::kFailed, {message});
}

CliError TemplateFailure(const templates::TemplateError& error) {
  if (error.Cause() == nullptr) return CliError(CliErrorCode::kFailed, {error.what()});
  return CliError(CliErrorCode::kTemplateDoesNotFit, {error.what(), error.Reason()},
                  std::make_shared<templates::TemplateError>(error));
}

SealFileBytes ReadSealFile(const QString& path) {
  if (path.isEmpty()) return {};
  const bool json = templates::IsSealJsonFile(path);
  try {
    return {path, json,
            json ? templates::ReadSealJsonFile(path) : templates::ReadTemplateFileBytes(path)};
  } catch (const templates::TemplateError& error) {
    ThrowUnreadableSealFile(path, error);
  }
}

std::optional<templates::SealTab> SealFileTab(const SealFileBytes& file) {
  if (file.json) {
    return ParseJsonSealFile(file,
                             [](QByteArrayView bytes) { return templates::SealJsonTab(bytes); });
  }
  const qsizetype lines = TemplateLines(file).value_or(QStringList()).size();
  if (lines == templates::kRoundTemplateLineCount) return templates::SealTab::kRound;
  if (lines == templates::kSquareTemplateLineCount) return templates::SealTab::kSquare;
  return std::nullopt;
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
  }
}

void SetSquareControl(seal::SquareSealComposer& composer, const QString& name,
                      const QString& value) {
  if (!templates::ChangeSquareControl(composer, name, value)) {
    throw templates::SquareControlRefusal(name, value);
  }
}

std::pair<QString, QString> SplitAssignment(const QString& assignment) {
  const qsizetype equals = assignment.indexOf(u'=');
  if (equals <= 0) {
    throw UsageError(CliErrorCode::kSetTakesAssignment, {text::Excerpt(assignment)});
  }
  return {assignment.left(equals), assignment.mid(equals + 1)};
}

templates::ControlValue ResolveAssignment(templates::SealTab tab, const QString& name,
                                          const QString& value) {
  return templates::ResolveSetting(tab, name, value);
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

SealFile SealFileForOutput(const QString& output, const QString& format, SealShape shape,
                           bool transparent) {
  const QString kind = OutputFormat(output, format);
  const bool round = shape == SealShape::kRound;
  const QString formats =
      round ? QStringLiteral("png, gif, bmp or svg") : QStringLiteral("png, gif or svg");
  if (kind.isEmpty() && IsStandardStream(output)) {
    throw UsageError(CliErrorCode::kStandardOutputNeedsFormat, {formats});
  }
  if (transparent && kind != u"png") throw UsageError(CliErrorCode::kTransparentTakesPng);
  if (kind == u"png") return transparent ? SealFile::kTransparentPng : SealFile::kPng;
  if (kind == u"gif") return SealFile::kGif;
  if (kind == u"svg") return SealFile::kSvg;
  if (kind == u"bmp" && round) return SealFile::kBmp;
  if (!format.isEmpty()) {
    throw UsageError(CliErrorCode::kSealWrittenAs,
                     {round ? QStringLiteral("round") : QStringLiteral("square"), formats, kind});
  }
  throw UsageError(
      CliErrorCode::kExtensionPicksFormat,
      {round ? QStringLiteral(".png, .gif, .bmp or .svg") : QStringLiteral(".png, .gif or .svg")});
}

picture::Bytes RoundSealFileBytes(const seal::RoundSealSettings& settings, SealFile kind) {
  switch (kind) {
    case SealFile::kSvg:
      return DocumentBytes(seal::RoundSealSvg(settings));
    case SealFile::kTransparentPng:
      // The same pass on a transparent working bitmap.
      return seal::EncodePng(seal::TransparentRoundSeal(settings),
                             settings.Spin(&seal::RoundSealSettings::dpi));
    case SealFile::kGif:
      return picture::EncodeRoundSealGif(RoundSealPreview(settings));
    case SealFile::kBmp:
      return picture::EncodeRoundSealBmp(RoundSealPreview(settings),
                                         seal::RoundSealRenderer::SealColor(settings));
    case SealFile::kPng:
      break;
  }
  return seal::EncodePng(RoundSealPreview(settings));
}

picture::Bytes SquareSealFileBytes(const seal::SquareSealComposer& composer, SealFile kind) {
  switch (kind) {
    case SealFile::kSvg:
      return DocumentBytes(seal::SquareSealSvg(composer));
    case SealFile::kTransparentPng:
      return seal::EncodePng(seal::TransparentSquareSeal(composer), seal::kSquareSealDpi);
    case SealFile::kGif:
      return picture::EncodeSquareSealGif(composer.Picture());
    case SealFile::kBmp:
      throw UsageError(CliErrorCode::kSquareNotBmp);
    case SealFile::kPng:
      break;
  }
  return seal::EncodePng(composer.Picture());
}

}  // namespace sealmaker::cli
