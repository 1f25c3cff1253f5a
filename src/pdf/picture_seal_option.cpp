// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdf/picture_seal_option.h"

#include <QRegularExpression>

#include "cli/cli_error.h"
#include "document/picture_seal_pdf.h"
#include "text/excerpt.h"

namespace sealmaker::cli {
namespace {

// Decides whether the stamp's seal comes from a picture and, if so, makes it. PictureSealOf looks
// at the command's picture first and the seal file's second, and either way PictureSeal reads the
// file and settles its size. ParseSizeMm gives the size that both ways take.
document::SealPdf PictureSeal(const QString& path, const std::optional<QSizeF>& sizeMm) {
  const document::SealPicture picture = document::ReadSealPicture(path);
  return document::PictureSealPdf(picture.image,
                                  document::PictureSealSizeMm(picture, sizeMm, path));
}

}  // namespace

QSizeF ParseSizeMm(const QString& text) {
  static const QRegularExpression size(
      QStringLiteral(R"(^\s*(\d+(?:\.\d+)?)\s*(?:[x×]\s*(\d+(?:\.\d+)?)\s*)?$)"));
  const QRegularExpressionMatch match = size.match(text);
  if (!match.hasMatch()) throw UsageError(CliErrorCode::kSizeMmTakes, {text::Excerpt(text)});
  const double width = match.captured(1).toDouble();
  // "30x20" gives 30 and 20, "30" gives 30 and 0.
  const double height = match.hasCaptured(2) ? match.captured(2).toDouble() : 0.0;
  // A written height of 0, as in "30x0", is refused, since 0 stands for a height not given.
  if (width <= 0 || (match.hasCaptured(2) && height <= 0)) {
    throw UsageError(CliErrorCode::kSizeMmTakes, {text::Excerpt(text)});
  }
  return {width, height};
}

std::optional<document::SealPdf> PictureSealOf(const QString& picture, const QString& shape,
                                               const SealFileBytes& sealFile,
                                               const std::optional<QSizeF>& sizeMm) {
  if (!picture.isEmpty()) {
    if (!shape.isEmpty() || !sealFile.path.isEmpty()) {
      throw UsageError(CliErrorCode::kSealPictureAlone);
    }
    return PictureSeal(picture, sizeMm);
  }
  if (const std::optional<QString> named = SealFilePicture(sealFile)) {
    return PictureSeal(*named, sizeMm);
  }
  // Reached only when no picture was named, so a size would be dropped unnoticed.
  if (sizeMm) throw UsageError(CliErrorCode::kSizeMmAlone);
  return std::nullopt;
}

}  // namespace sealmaker::cli
