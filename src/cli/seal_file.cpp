#include "cli/seal_file.h"

#include <QFileInfo>

#include "gfx/font_faces.h"
#include "picture/seal_picture_files.h"
#include "seal/export/seal_export.h"
#include "seal/patterns/pattern_library.h"
#include "seal/round/round_seal_renderer.h"
#include "template/round_template.h"
#include "template/square_template.h"
#include "template/template_file.h"
#include "text/excerpt.h"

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

}  // namespace

std::runtime_error Error(const QString& message) {
  return std::runtime_error(message.toStdString());
}

std::runtime_error TemplateFailure(const templates::TemplateError& error) {
  const QString message = QString::fromUtf8(error.what());
  return Error(error.Reason().isEmpty() ? message : message + u' ' + error.Reason());
}

std::optional<QStringList> TemplateFileLines(const QString& path) {
  if (path.isEmpty()) return std::nullopt;
  try {
    return templates::ReadTemplateFile(path);
  } catch (const templates::TemplateError& error) {
    throw TemplateFailure(error);
  }
}

seal::RoundSealSettings RoundSealFromTemplate(const std::optional<QStringList>& templateLines) {
  const seal::RoundSealSettings defaults =
      seal::RoundSealSettings::Defaults(gfx::DefaultSealFace());
  if (!templateLines) return defaults;
  try {
    return templates::ApplyRoundTemplate(defaults, *templateLines);
  } catch (const templates::TemplateError& error) {
    throw TemplateFailure(error);
  }
}

void StartSquareSeal(seal::SquareSealComposer& composer,
                     const std::optional<QStringList>& templateLines) {
  composer.ts2Show();
  if (!templateLines) return;
  try {
    templates::ApplySquareTemplate(composer, *templateLines);
  } catch (const templates::TemplateError& error) {
    throw TemplateFailure(error);
  }
}

void SetSquareControl(seal::SquareSealComposer& composer, const QString& name,
                      const QString& value) {
  if (!composer.SetControlText(name, value)) {
    throw Error(QStringLiteral("%1 has no item \"%2\"").arg(name, text::Excerpt(value)));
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

seal::RoundSealSettings RoundSealFromArguments(const std::optional<QStringList>& templateLines,
                                               const QStringList& assignments) {
  seal::RoundSealSettings settings = RoundSealFromTemplate(templateLines);
  for (const QString& assignment : assignments) {
    const auto [name, value] = SplitAssignment(assignment);
    const seal::RoundSettingRow* row = seal::FindRoundSetting(name);
    if (row == nullptr) {
      throw Error(QStringLiteral("unknown setting \"%1\" (see: sealmaker settings round)")
                      .arg(text::Excerpt(name)));
    }
    seal::ApplySettingText(settings, *row, value);
  }
  return settings;
}

void StartSquareSealWith(seal::SquareSealComposer& composer,
                         const std::optional<QStringList>& templateLines,
                         const QStringList& assignments) {
  StartSquareSeal(composer, templateLines);
  for (const QString& assignment : assignments) {
    const auto [name, value] = SplitAssignment(assignment);
    if (seal::FindSquareSetting(name) == nullptr) {
      throw Error(QStringLiteral("unknown setting \"%1\" (see: sealmaker settings square)")
                      .arg(text::Excerpt(name)));
    }
    SetSquareControl(composer, name, value);
  }
}

SealFile SealFileForPath(const QString& output, SealShape shape, bool transparent) {
  const QString extension = QFileInfo(output).suffix().toLower();
  const bool round = shape == SealShape::kRound;
  if (transparent && extension != u"png") throw UsageError("--transparent takes a .png output");
  if (extension == u"png") return transparent ? SealFile::kTransparentPng : SealFile::kPng;
  if (extension == u"gif") return SealFile::kGif;
  if (extension == u"svg") return SealFile::kSvg;
  if (extension == u"bmp" && round) return SealFile::kBmp;
  throw UsageError(round ? "the output's extension picks the format: .png, .gif, .bmp or .svg"
                         : "the output's extension picks the format: .png, .gif or .svg");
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
      throw UsageError("the square seal is not written as .bmp");
    case SealFile::kPng:
      break;
  }
  return seal::EncodePng(composer.Picture());
}

}  // namespace sealmaker::cli
