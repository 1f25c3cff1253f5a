// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/seal_picture_files.h"

#include "picture/bmp_writer.h"
#include "picture/file_io.h"
#include "picture/one_bit_conversion.h"
#include "picture/picture_error.h"
#include "picture/picture_import.h"
#include "picture/png_writer.h"
#include "picture/tgif_image.h"

#include <QBuffer>
#include <QImageWriter>
#include <optional>
#include <stdexcept>
#include <utility>

namespace sealmaker::picture {

// Builds complete GIF, PNG and BMP files in memory from Qt images or bitmaps, and converts one
// picture file into another. The seal functions prepare a bitmap and hand it to the shared
// encoders. ConvertPictureFileTo decodes its input, passes the picture by move through
// EncodePictureFile, and opens the output only once the bytes are ready.
Bytes EncodePng(QImage image, int dpi) {
  if (dpi > 0) {
    // One inch is 0.0254 m, so 300 dpi gives 11811 dots per metre after rounding.
    const int dotsPerMeter = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
  }
  if (image.isNull()) throw PictureError(PictureErrorCode::kNoPngPicture);
  // No value means the image has a format or metadata that the fast writer leaves to Qt, not that
  // encoding failed.
  if (std::optional<Bytes> fast = WriteFastPng(image)) return std::move(*fast);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  if (!writer.write(image))
    throw PictureError(PictureErrorCode::kPngWriter, {writer.errorString()});
  return Bytes(bytes.begin(), bytes.end());
}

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

Bytes EncodePictureFile(Bitmap picture, PictureFileFormat format) {
  // Taken by value and handed on: a converted picture is never held in more than two full-size
  // copies (the picture and its encoded rows).
  if (format == PictureFileFormat::kGif) {
    // With the mark cleared, white is the transparent colour. Emptiness is not tested here because
    // the GIF encoder raises its own error.
    picture.SetTransparent(false);
    return EncodeGif(std::move(picture));
  }
  // Tested before the formats part, so PNG and BMP report the same error for an empty picture.
  if (picture.IsEmpty()) throw PictureError(PictureErrorCode::kNoPictureData);
  if (format == PictureFileFormat::kPng) return EncodePng(picture.ToQImage());
  if (picture.IsIndexed()) picture = picture.ConvertedTo24Bit();
  return EncodeBmp(picture);
}

void ConvertPictureFileTo(const QString& input, const QString& output, PictureFileFormat format) {
  std::optional<Bitmap> picture = ReadImportedPicture(input);
  // No value means only that the extension is unknown; read and decode failures arrive as
  // exceptions.
  if (!picture) {
    throw PictureError(PictureErrorCode::kInputNotPicture, {input});
  }
  const Bytes file = EncodePictureFile(std::move(*picture), format);
  WriteFileAtomically(output, file);
}

}  // namespace sealmaker::picture
