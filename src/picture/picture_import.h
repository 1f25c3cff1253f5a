// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture/bitmap.h"
#include "picture/byte_buffer.h"

#include <QString>
#include <optional>

namespace sealmaker::picture {

// The kinds of outside picture the round tab's import shows.
enum class ImportKind { kGif, kJpeg, kBmp, kPng };

// The file name of `path` without folder and extension: the characters between the last "/" and
// the last ".". Empty when there is no "." after the last "/" ("/a/b.c.gif" gives "b.c").
QString FileTitle(const QString& path);

// The import kind by the extension, compared without regard to case: ".gif", ".jpg", ".bmp".
// Any other extension (".jpeg", ".png", none) is no kind: the import loads nothing for it.
std::optional<ImportKind> ImportKindForPath(const QString& path);

// Decodes the bytes of an imported file as the preview shows them: 24 bits per pixel, not
// marked transparent. A GIF gives its first frame (an empty file an empty picture), a JPEG its
// full size, a BMP its picture whatever its format. Errors as the decoders raise them.
Bitmap DecodeImportedPicture(ByteView bytes, ImportKind kind);

// Reads `path` and decodes it by its extension; no value when the extension is none of the three
// (nothing is read then). Fails with "Cannot open file ..." when the file cannot be read.
std::optional<Bitmap> ReadImportedPicture(const QString& path);

}  // namespace sealmaker::picture
