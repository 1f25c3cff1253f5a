// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>

#include "picture/byte_buffer.h"

namespace sealmaker::scan {

// A scan or photo as read, with the resolution its file states.
struct Scan {
  QImage image;
  double dpi = 0.0;  // 0: the file states none a scanner would write
};

// The least resolution taken as a scanner's: files that state less (72 or 96 dpi) carry a
// screen's default, not the size of the paper they show.
inline constexpr double kLeastScannerDpi = 100.0;

// Decodes a JPEG, PNG, BMP or TIFF picture by its content (`name` is for the message only).
// The picture's size is checked against the limits of every picture before its pixels are
// decoded. Fails with ScanError kNotAScan for any other content, picture::PictureError for a
// picture too large.
Scan DecodeScan(picture::ByteView bytes, const QString& name);

// Reads `path` (within the size limit of a picture file) and decodes it.
Scan ReadScan(const QString& path);

}  // namespace sealmaker::scan
