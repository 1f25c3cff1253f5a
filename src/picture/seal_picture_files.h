// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture/bitmap.h"
#include "picture/byte_buffer.h"
#include "picture/color.h"

#include <QImage>
#include <QString>

namespace sealmaker::picture {

// The files the window's "保存签章" and the command line write, as bytes: encode first, then
// give the bytes to WriteFileAtomically, so that a failure leaves no file behind.

// Any bitmap as the GIF encoder saves it: one frame, white transparent unless the bitmap is
// marked transparent. "No GIF Data to write" for an empty bitmap.
Bytes EncodeGif(Bitmap picture);

// The round seal's GIF: the preview (any QImage format, normally Format_RGB888 of
// FSealPxWidth x FSealPxHeight) reduced to 256 colours, white transparent.
Bytes EncodeRoundSealGif(const QImage& preview);

// The square seal's GIF: its picture is marked transparent, so the key colour matches no table
// entry and the white background stays opaque (graphic control flags 0, index 0).
Bytes EncodeSquareSealGif(const QImage& picture);

// The round preview at 1 bit per pixel in `sealColor` (0x00BBGGRR) and white, as the window
// shows it after a BMP save (a later GIF save of it has a 2-entry table).
Bitmap ConvertPreviewToOneBit(const QImage& preview, Color sealColor);

// The round seal's 1-bit BMP ("BMP格式"): 62-byte header with the colours {sealColor, white},
// rows bottom row first.
Bytes EncodeRoundSealBmp(const QImage& preview, Color sealColor);

// The program's one PNG encoder: a PNG of `image`; with `dpi` > 0 its pHYs chunk holds it, so
// other programs place the picture at its size in millimetres. Throws std::runtime_error for a
// null image.
Bytes EncodePng(QImage image, int dpi = 0);

// The encoders of a converted picture. Which one a file gets is the output-format table's choice
// (seal/export/output_formats.h), by the file's extension.
enum class PictureFileFormat { kGif, kPng, kBmp };

// `picture` in `format`: GIF by the system's encoder (white transparent, as the round seal), PNG,
// or a 24-bit BMP. An empty picture fails ("No GIF Data to write" for GIF).
Bytes EncodePictureFile(Bitmap picture, PictureFileFormat format);

// Reads `input` as the import reads it (.gif first frame, .jpg, .bmp) and writes it to `output`
// in `format` atomically. The output is encoded before its file is created.
void ConvertPictureFileTo(const QString& input, const QString& output, PictureFileFormat format);

}  // namespace sealmaker::picture
