#include "cli/seal_file.h"

#include <QFileInfo>

#include "picture/seal_picture_files.h"
#include "seal/export/seal_export.h"
#include "seal/patterns/pattern_library.h"
#include "seal/round/round_seal_renderer.h"

namespace sealmaker::cli {
namespace {

picture::Bytes DocumentBytes(const QByteArray& document) {
  return picture::Bytes(document.begin(), document.end());
}

}  // namespace

std::runtime_error Error(const QString& message) {
  return std::runtime_error(message.toStdString());
}

std::runtime_error TemplateFailure(const templates::TemplateError& error) {
  const QString message = QString::fromUtf8(error.what());
  return Error(error.Reason().isEmpty() ? message : message + u' ' + error.Reason());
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
                             settings.Spin(&seal::RoundSealSettings::SpinEdit13));
    case SealFile::kPng:
    case SealFile::kGif:
    case SealFile::kBmp:
      break;
  }
  seal::RoundSealRenderer renderer(seal::PatternLibrary::Shared());
  renderer.RenderRoundSeal(settings);
  const QImage& preview = renderer.Preview();
  if (kind == SealFile::kGif) return picture::EncodeRoundSealGif(preview);
  if (kind == SealFile::kBmp) {
    return picture::EncodeRoundSealBmp(preview, seal::RoundSealRenderer::SealColor(settings));
  }
  return seal::EncodePng(preview);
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
