// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <optional>

#include "picture/byte_buffer.h"

namespace sealmaker::picture {

// A PNG of `image` written by the program itself: 8-bit RGB, or RGBA when the image has an alpha
// channel, every row unfiltered and deflated at zlib's fastest level, with a pHYs chunk holding
// the image's dots per metre when it has any. A seal is a few flat colours on a flat background:
// filtering its rows buys nothing, and deflate's longer searches cost three times the time for a
// larger file. The pixels are those Qt's PNG writer stores (a premultiplied image is stored
// unpremultiplied by Qt's own conversion); only the bytes differ.
//
// No value for what this writer leaves to Qt's: an image of another format than RGB32, RGB888,
// ARGB32 and ARGB32_Premultiplied, or one carrying text keys, a colour space or an offset,
// which Qt's writer stores in chunks of their own. Throws PictureError when zlib fails.
std::optional<Bytes> WriteFastPng(const QImage& image);

}  // namespace sealmaker::picture
