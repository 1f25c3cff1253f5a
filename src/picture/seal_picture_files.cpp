// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/seal_picture_files.h"

#include "picture/bmp_writer.h"
#include "picture/file_io.h"
#include "picture/one_bit_conversion.h"
#include "picture/picture_error.h"
#include "picture/picture_import.h"
#include "picture/tgif_image.h"

#include <QBuffer>
#include <utility>

namespace sealmaker::picture {
namespace {

Bytes EncodePng(const Bitmap& picture) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!picture.ToQImage().save(&buffer, "PNG")) throw PictureError(PictureErrorCode::kPngEncoding);
  return Bytes(png.begin(), png.end());
}

}  // namespace

Bytes EncodeGif(Bitmap picture) {
  TGIFImage gif;
  gif.Assign(std::move(picture));
  return gif.SaveToBytes();
}

Bytes EncodeRoundSealGif(const QImage& preview) {
  return EncodeGif(Bitmap::FromQImage(preview));
}

Bytes EncodeSquareSealGif(const QImage& picture) {
  Bitmap bitmap = Bitmap::FromQImage(picture);
  bitmap.SetTransparent(true);
  return EncodeGif(bitmap);
}

Bitmap ConvertPreviewToOneBit(const QImage& preview, Color sealColor) {
  return ConvertToOneBit(Bitmap::FromQImage(preview), MakeTwoColorPalette(sealColor));
}

Bytes EncodeRoundSealBmp(const QImage& preview, Color sealColor) {
  return EncodeBmp(ConvertPreviewToOneBit(preview, sealColor));
}

std::optional<PictureFileFormat> OutputFormatForPath(const QString& path) {
  const qsizetype dot = path.lastIndexOf(u'.');
  if (dot < 0 || dot < path.lastIndexOf(u'/')) return std::nullopt;
  const QString extension = path.mid(dot).toLower();
  if (extension == u".gif") return PictureFileFormat::kGif;
  if (extension == u".png") return PictureFileFormat::kPng;
  if (extension == u".bmp") return PictureFileFormat::kBmp;
  return std::nullopt;
}

Bytes EncodePictureFile(Bitmap picture, PictureFileFormat format) {
  // Taken by value and handed on: a converted picture is never held in more than two full-size
  // copies (the picture and its encoded rows).
  if (format == PictureFileFormat::kGif) {
    picture.SetTransparent(false);
    return EncodeGif(std::move(picture));
  }
  if (picture.IsEmpty()) throw PictureError(PictureErrorCode::kNoPictureData);
  if (format == PictureFileFormat::kPng) return EncodePng(picture);
  if (picture.IsIndexed()) picture = picture.ConvertedTo24Bit();
  return EncodeBmp(picture);
}

void ConvertPictureFile(const QString& input, const QString& output) {
  const std::optional<PictureFileFormat> format = OutputFormatForPath(output);
  if (!format) {
    throw PictureError(PictureErrorCode::kOutputNotPicture, {output});
  }
  std::optional<Bitmap> picture = ReadImportedPicture(input);
  if (!picture) {
    throw PictureError(PictureErrorCode::kInputNotPicture, {input});
  }
  const Bytes file = EncodePictureFile(std::move(*picture), *format);
  WriteFileAtomically(output, file);
}

}  // namespace sealmaker::picture
