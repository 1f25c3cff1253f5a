// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/picture_seal_pdf.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>
#include <cmath>

#include "document/document_error.h"
#include "gfx/pdf_operators.h"
#include "picture/file_io.h"
#include "picture/picture_limits.h"

namespace sealmaker::document {
namespace {

constexpr unsigned char kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::size_t kPngSignatureSize = sizeof kPngSignature;
constexpr std::size_t kChunkHeaderSize = 8;  // length, type
constexpr std::size_t kChunkCrcSize = 4;
constexpr std::size_t kPhysDataSize = 9;  // pixels per unit x, y; unit
constexpr unsigned char kUnitMetre = 1;
constexpr double kMmPerMetre = 1000.0;

std::uint32_t BigEndian32(picture::ByteView bytes, std::size_t at) {
  return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 |
         std::uint32_t(bytes[at + 2]) << 8 | std::uint32_t(bytes[at + 3]);
}

// Pixels per metre across and down as the PNG's pHYs chunk states them; none without the chunk,
// with a unit other than the metre (then it gives only the pixels' proportions), or with 0. Qt
// gives no way to tell a file's stated resolution from its own default, so the chunks are read
// here; pHYs comes before the first IDAT, where the walk stops.
std::optional<QSizeF> PixelsPerMetre(picture::ByteView png) {
  std::size_t at = kPngSignatureSize;
  while (at + kChunkHeaderSize <= png.size()) {
    const std::uint32_t length = BigEndian32(png, at);
    const auto type = QByteArrayView(reinterpret_cast<const char*>(png.data()) + at + 4, 4);
    const std::size_t data = at + kChunkHeaderSize;
    if (length > png.size() - data) return std::nullopt;
    if (type == "IDAT") return std::nullopt;
    if (type == "pHYs" && length == kPhysDataSize) {
      const double x = BigEndian32(png, data);
      const double y = BigEndian32(png, data + 4);
      if (png[data + 8] != kUnitMetre || x <= 0 || y <= 0) return std::nullopt;
      return QSizeF(x, y);
    }
    at = data + length + kChunkCrcSize;
  }
  return std::nullopt;
}

QByteArray ColourSamples(const QImage& image) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  QByteArray samples;
  samples.reserve(qsizetype(rgb.width()) * rgb.height() * 3);
  for (int y = 0; y < rgb.height(); ++y) {
    samples.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), qsizetype(rgb.width()) * 3);
  }
  return samples;
}

// The alpha of each pixel, not premultiplied into the colours; empty when all are opaque.
QByteArray AlphaSamples(const QImage& image) {
  if (!image.hasAlphaChannel()) return {};
  const QImage alpha = image.convertToFormat(QImage::Format_Alpha8);
  QByteArray samples;
  samples.reserve(qsizetype(alpha.width()) * alpha.height());
  for (int y = 0; y < alpha.height(); ++y) {
    samples.append(reinterpret_cast<const char*>(alpha.constScanLine(y)), alpha.width());
  }
  if (samples.count('\xff') == samples.size()) return {};
  return samples;
}

void CheckSide(double mm) {
  if (!(mm > 0) || mm > kLargestPictureSealMm) {
    throw DocumentError(DocumentErrorCode::kPictureSealSize,
                        {QString::number(mm, 'g', 6), QString::number(kLargestPictureSealMm)});
  }
}

}  // namespace

SealPicture DecodeSealPicture(picture::ByteView bytes, const QString& name) {
  QByteArray data =
      QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
  // Known by its signature, before the decoder is asked, which would complain of anything else.
  if (bytes.size() < kPngSignatureSize ||
      !std::equal(kPngSignature, kPngSignature + kPngSignatureSize, bytes.begin())) {
    throw DocumentError(DocumentErrorCode::kPictureSealNotPng, {name});
  }
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "png");
  const QSize size = reader.size();
  if (size.isValid()) picture::CheckPictureSize(size.width(), size.height());
  SealPicture picture;
  if (!reader.read(&picture.image)) {
    throw DocumentError(DocumentErrorCode::kPictureSealNotPng, {name});
  }
  picture::CheckPictureSize(picture.image.width(), picture.image.height());
  if (const std::optional<QSizeF> perMetre = PixelsPerMetre(bytes)) {
    picture.sizeMm = QSizeF(picture.image.width() / perMetre->width() * kMmPerMetre,
                            picture.image.height() / perMetre->height() * kMmPerMetre);
  }
  return picture;
}

SealPicture ReadSealPicture(const QString& path) {
  const picture::Bytes bytes = picture::ReadWholeFile(path);
  return DecodeSealPicture(picture::ByteView(bytes.data(), bytes.size()), path);
}

QSizeF PictureSealSizeMm(const SealPicture& picture, const std::optional<QSizeF>& sizeMm,
                         const QString& name) {
  if (!sizeMm) {
    if (!picture.sizeMm) throw DocumentError(DocumentErrorCode::kPictureSealWithoutSize, {name});
    CheckSide(picture.sizeMm->width());
    CheckSide(picture.sizeMm->height());
    return *picture.sizeMm;
  }
  CheckSide(sizeMm->width());
  const double height = sizeMm->height() != 0
                            ? sizeMm->height()
                            : sizeMm->width() * picture.image.height() / picture.image.width();
  CheckSide(height);
  return {sizeMm->width(), height};
}

SealPdf PictureSealPdf(const QImage& picture, const QSizeF& sizeMm) {
  const QImage straight = picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                            : QImage::Format_RGB32);
  SealImage image{"Seal", straight.size(), ColourSamples(straight), AlphaSamples(straight)};
  const double width = straight.width();
  const double height = straight.height();
  // The image's unit square over the picture's pixels, its top row at the top: the drawing's
  // y runs down.
  const QByteArray content = "q " + gfx::pdf::Number(width) + " 0 0 " + gfx::pdf::Number(-height) +
                             " 0 " + gfx::pdf::Number(height) + " cm /Seal Do Q\n";
  return SealPdf{content, {}, QRectF(0, 0, width, height), sizeMm, {image}};
}

}  // namespace sealmaker::document
