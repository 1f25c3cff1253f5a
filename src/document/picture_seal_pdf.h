// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>
#include <optional>

#include "document/seal_pdf.h"
#include "picture/byte_buffer.h"

// A seal that is a picture rather than a drawing: a seal lifted from a scan (sealmaker extract),
// a transparent PNG whose alpha is the ink's density. It is placed and signed as a drawn seal is.
namespace sealmaker::document {

// The largest side a picture seal may have on paper: a seal is a few centimetres, and a size
// in metres is a mistyped unit.
inline constexpr double kLargestPictureSealMm = 1000.0;

// A picture seal as read from its PNG: the picture and the size on paper its pHYs chunk states
// (none when it states no resolution in metres).
struct SealPicture {
  QImage image;
  std::optional<QSizeF> sizeMm;
};

// Decodes a PNG picture seal; `name` is for messages only. The picture's size is checked against
// the limits of every picture before its pixels are decoded. Throws DocumentError
// (kPictureSealNotPng) for any other content, picture::PictureError for a picture too large.
SealPicture DecodeSealPicture(picture::ByteView bytes, const QString& name);

// Reads `path` (within the size limit of a picture file) and decodes it.
SealPicture ReadSealPicture(const QString& path);

// The size a picture seal takes on paper: `sizeMm` when given, a zero height in it standing for
// the picture's own proportions; else the size the picture states. Throws DocumentError
// kPictureSealWithoutSize (naming `name`) when neither says, kPictureSealSize for a side of 0 or
// less or above kLargestPictureSealMm.
QSizeF PictureSealSizeMm(const SealPicture& picture, const std::optional<QSizeF>& sizeMm,
                         const QString& name);

// The picture as a seal of `sizeMm` on paper: an image XObject of its colours with its alpha as
// the soft mask (none when every pixel is opaque), drawn over the picture's pixels.
SealPdf PictureSealPdf(const QImage& picture, const QSizeF& sizeMm);

}  // namespace sealmaker::document
