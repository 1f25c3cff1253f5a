// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/png_writer.h"

#include <zlib.h>

#include <QColorSpace>
#include <QPoint>
#include <algorithm>
#include <array>
#include <cstring>

#include "picture/picture_error.h"

namespace sealmaker::picture {
namespace {

constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr std::uint8_t kBitDepth = 8;
constexpr std::uint8_t kColourTypeRgb = 2;
constexpr std::uint8_t kColourTypeRgba = 6;
constexpr std::uint8_t kFilterNone = 0;  // the filter byte that starts every row
constexpr std::uint8_t kUnitMetre = 1;   // pHYs: the numbers are dots per metre

void AppendU32BE(Bytes& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
}

// A chunk: its length, type and data, then the CRC of type and data.
void AppendChunk(Bytes& out, const char (&type)[5], ByteView data) {
  AppendU32BE(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t typeAt = out.size();
  AppendText(out, type);
  AppendBytes(out, data);
  const uLong crc = crc32(0, out.data() + typeAt, static_cast<uInt>(out.size() - typeAt));
  AppendU32BE(out, static_cast<std::uint32_t>(crc));
}

bool WrittenHere(const QImage& image) {
  switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_RGB888:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
      break;
    default:
      return false;
  }
  return image.textKeys().isEmpty() && !image.colorSpace().isValid() && image.offset().isNull();
}

// One row of the image as the PNG holds it: the filter byte, then R G B (A) of each pixel.
void PackRow(const QImage& image, int y, bool alpha, std::uint8_t* row) {
  *row++ = kFilterNone;
  const int width = image.width();
  if (image.format() == QImage::Format_RGB888) {
    std::memcpy(row, image.constScanLine(y), static_cast<std::size_t>(width) * 3);
    return;
  }
  const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(y));
  for (int x = 0; x < width; ++x) {
    const QRgb pixel = pixels[x];
    *row++ = static_cast<std::uint8_t>(qRed(pixel));
    *row++ = static_cast<std::uint8_t>(qGreen(pixel));
    *row++ = static_cast<std::uint8_t>(qBlue(pixel));
    if (alpha) *row++ = static_cast<std::uint8_t>(qAlpha(pixel));
  }
}

[[noreturn]] void FailZlib(const z_stream& stream) {
  throw PictureError(PictureErrorCode::kPngWriter,
                     {QString::fromLatin1(stream.msg != nullptr ? stream.msg : "zlib failed")});
}

// The zlib stream of every row, deflated row by row so that the unfiltered rows are never held
// whole beside the picture.
Bytes DeflateRows(const QImage& image, bool alpha) {
  z_stream stream{};
  if (deflateInit(&stream, Z_BEST_SPEED) != Z_OK) FailZlib(stream);
  const std::size_t rowBytes = 1 + static_cast<std::size_t>(image.width()) * (alpha ? 4 : 3);
  Bytes row(rowBytes);
  // deflateBound is the size of one call given everything; the loop grows the buffer should the
  // rows given one by one need more.
  Bytes out(deflateBound(&stream, static_cast<uLong>(rowBytes * image.height())));
  const auto deflateSome = [&](int flush) {
    for (;;) {
      if (stream.total_out == out.size()) out.resize(out.size() * 2);
      stream.next_out = out.data() + stream.total_out;
      stream.avail_out = static_cast<uInt>(out.size() - stream.total_out);
      const int result = deflate(&stream, flush);
      if (result == Z_STREAM_END) return;
      if (result != Z_OK && result != Z_BUF_ERROR) {
        deflateEnd(&stream);
        FailZlib(stream);
      }
      if (stream.avail_in == 0 && stream.avail_out != 0 && flush != Z_FINISH) return;
    }
  };
  for (int y = 0; y < image.height(); ++y) {
    PackRow(image, y, alpha, row.data());
    stream.next_in = row.data();
    stream.avail_in = static_cast<uInt>(rowBytes);
    deflateSome(Z_NO_FLUSH);
  }
  deflateSome(Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

}  // namespace

std::optional<Bytes> WriteFastPng(const QImage& image) {
  if (!WrittenHere(image)) return std::nullopt;
  // Qt's writer stores a premultiplied picture unpremultiplied; the same conversion gives the
  // same pixels.
  const QImage stored = image.format() == QImage::Format_ARGB32_Premultiplied
                            ? image.convertToFormat(QImage::Format_ARGB32)
                            : image;
  const bool alpha = stored.hasAlphaChannel();
  Bytes out(kSignature.begin(), kSignature.end());
  Bytes header;
  AppendU32BE(header, static_cast<std::uint32_t>(stored.width()));
  AppendU32BE(header, static_cast<std::uint32_t>(stored.height()));
  AppendU8(header, kBitDepth);
  AppendU8(header, alpha ? kColourTypeRgba : kColourTypeRgb);
  AppendU8(header, 0);  // compression method: deflate
  AppendU8(header, 0);  // filter method: adaptive (each row says its filter)
  AppendU8(header, 0);  // interlace method: none
  AppendChunk(out, "IHDR", header);
  if (stored.dotsPerMeterX() > 0 || stored.dotsPerMeterY() > 0) {
    Bytes physical;
    AppendU32BE(physical, static_cast<std::uint32_t>(std::max(0, stored.dotsPerMeterX())));
    AppendU32BE(physical, static_cast<std::uint32_t>(std::max(0, stored.dotsPerMeterY())));
    AppendU8(physical, kUnitMetre);
    AppendChunk(out, "pHYs", physical);
  }
  AppendChunk(out, "IDAT", DeflateRows(stored, alpha));
  AppendChunk(out, "IEND", {});
  return out;
}

}  // namespace sealmaker::picture
