// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/picture_import.h"

#include "picture/bmp_reader.h"
#include "picture/file_io.h"
#include "picture/jpeg_decoder.h"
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
  // Only the name decides: the contents are not looked at, so a file with the wrong extension goes
  // to the wrong decoder and fails or not as that decoder sees fit.
  const QString extension = LowerCaseExtension(path);
  if (extension == u".gif") return ImportKind::kGif;
  if (extension == u".jpg") return ImportKind::kJpeg;
  if (extension == u".bmp") return ImportKind::kBmp;
  return std::nullopt;
}

Bitmap DecodeImportedPicture(ByteView bytes, ImportKind kind) {
  switch (kind) {
    case ImportKind::kGif:
      return DecodeImportedGif(bytes);
    case ImportKind::kJpeg:
      return DecodeJpeg(bytes);
    case ImportKind::kBmp:
      // Leaves the switch for the return below it, so that the function ends in a return whatever
      // the value of `kind`.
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
