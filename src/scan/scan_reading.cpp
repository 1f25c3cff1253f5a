// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/scan_reading.h"

#include <QBuffer>
#include <QImageReader>

#include "picture/file_io.h"
#include "picture/picture_limits.h"
#include "scan/scan_error.h"

namespace sealmaker::scan {
namespace {

// Decodes a scan in order: format judged from the content, size checked, pixels read, stated dots
// per metre turned into dpi. ReadScan loads the file and passes its path as the name for messages.
constexpr double kInchesPerMetre = 100.0 / 2.54;

bool IsScanFormat(const QByteArray& format) {
  return format == "jpeg" || format == "png" || format == "bmp" || format == "tiff";
}

}  // namespace

Scan DecodeScan(picture::ByteView bytes, const QString& name) {
  // Wraps the caller's bytes without copying them, so they must stay alive until the reader is
  // done.
  QByteArray data =
      QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  if (!IsScanFormat(reader.format())) throw ScanError(ScanErrorCode::kNotAScan, {name});
  const QSize size = reader.size();
  if (size.isValid()) picture::CheckPictureSize(size.width(), size.height());
  Scan scan;
  if (!reader.read(&scan.image)) throw ScanError(ScanErrorCode::kNotAScan, {name});
  // A reader that could not tell the size beforehand has decoded it now: the limit still holds.
  picture::CheckPictureSize(scan.image.width(), scan.image.height());
  // 11811 dots per metre give about 300 dpi and are kept; 3780 give about 96, below
  // kLeastScannerDpi, and become 0.
  const double dpi = scan.image.dotsPerMeterX() / kInchesPerMetre;
  scan.dpi = dpi >= kLeastScannerDpi ? dpi : 0.0;
  return scan;
}

Scan ReadScan(const QString& path) {
  const picture::Bytes bytes = picture::ReadWholeFile(path);
  return DecodeScan(picture::ByteView(bytes.data(), bytes.size()), path);
}

}  // namespace sealmaker::scan
