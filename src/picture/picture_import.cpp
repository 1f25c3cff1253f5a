// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/picture_import.h"

#include <QBuffer>
#include <QImageReader>

#include "picture/bmp_reader.h"
#include "picture/file_io.h"
#include "picture/jpeg_decoder.h"
#include "picture/picture_error.h"
#include "picture/picture_limits.h"
#include "picture/tgif_image.h"

namespace sealmaker::picture {
namespace {

// From the last "." to the end, if that "." comes after the last "/"; lower case.
QString LowerCaseExtension(const QString& path) {
  // A dot inside a folder name does not count: "/a.b/c" has its last dot before its last slash and
  // gives an empty string.
  const qsizetype dot = path.lastIndexOf(u'.');
  if (dot < 0 || dot < path.lastIndexOf(u'/')) return QString();
  return path.mid(dot).toLower();
}

Bitmap DecodeImportedGif(ByteView bytes) {
  TGIFImage gif;
  gif.LoadFromBytes(bytes);
  Bitmap picture;
  gif.MoveTo(picture);
  // The preview shows every pixel in its own colour: the transparent mark does not last there.
  if (picture.IsIndexed()) picture = picture.ConvertedTo24Bit();
  // Done after the conversion, so the mark is cleared on whichever bitmap is returned, converted
  // or not.
  picture.SetTransparent(false);
  return picture;
}

// A PNG through Qt's reader, its size checked against the picture limits before any pixel is
// decoded: a small file may claim a huge picture.
Bitmap DecodeImportedPng(ByteView bytes) {
  QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                            static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "png");
  const QSize size = reader.size();
  if (!size.isValid()) throw PictureError(PictureErrorCode::kPngNotValid);
  CheckPictureSize(size.width(), size.height());
  const QImage image = reader.read();
  if (image.isNull()) throw PictureError(PictureErrorCode::kPngNotValid);
  // The preview shows every pixel in its own colour, on white where the picture is transparent.
  QImage opaque(image.size(), QImage::Format_RGB888);
  opaque.fill(Qt::white);
  if (image.hasAlphaChannel()) {
    QImage blended = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < blended.height(); ++y) {
      const QRgb* from = reinterpret_cast<const QRgb*>(blended.constScanLine(y));
      uchar* to = opaque.scanLine(y);
      for (int x = 0; x < blended.width(); ++x) {
        const int a = qAlpha(from[x]);
        to[3 * x] = static_cast<uchar>(qRed(from[x]) + (255 - a));
        to[3 * x + 1] = static_cast<uchar>(qGreen(from[x]) + (255 - a));
        to[3 * x + 2] = static_cast<uchar>(qBlue(from[x]) + (255 - a));
      }
    }
  } else {
    opaque = image.convertToFormat(QImage::Format_RGB888);
  }
  return Bitmap::FromQImage(opaque);
}

}  // namespace

QString FileTitle(const QString& path) {
  const qsizetype slash = path.lastIndexOf(u'/');
  const qsizetype dot = path.lastIndexOf(u'.');
  // A missing slash counts as -1, so "b.gif" gives 1 - (-1) - 1 = 1 character. "/a/.gif" gives 0
  // and a missing dot a negative length; both yield an empty title.
  const qsizetype length = dot - slash - 1;
  return length <= 0 ? QString() : path.mid(slash + 1, length);
}

std::optional<ImportKind> ImportKindForPath(const QString& path) {
  const QString extension = LowerCaseExtension(path);
  if (extension == u".gif") return ImportKind::kGif;
  if (extension == u".jpg" || extension == u".jpeg") return ImportKind::kJpeg;
  if (extension == u".png") return ImportKind::kPng;
  if (extension == u".bmp") return ImportKind::kBmp;
  return std::nullopt;
}

Bitmap DecodeImportedPicture(ByteView bytes, ImportKind kind) {
  switch (kind) {
    case ImportKind::kGif:
      return DecodeImportedGif(bytes);
    case ImportKind::kJpeg:
      return DecodeJpeg(bytes);
    case ImportKind::kPng:
      return DecodeImportedPng(bytes);
    case ImportKind::kBmp:
      break;
  }
  return DecodeBmp(bytes);
}

std::optional<Bitmap> ReadImportedPicture(const QString& path) {
  const std::optional<ImportKind> kind = ImportKindForPath(path);
  if (!kind) return std::nullopt;
  // Holds the file's data while the decoder works on a view of it.
  const Bytes bytes = ReadWholeFile(path, kPictureFileLimit);
  return DecodeImportedPicture(bytes, *kind);
}

}  // namespace sealmaker::picture
