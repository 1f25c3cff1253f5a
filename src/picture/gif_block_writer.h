// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture/byte_buffer.h"
#include "picture/color.h"
#include "picture/textension.h"
#include "picture/tgif_data.h"
#include "picture/tgif_palette.h"

#include <cstdint>
#include <vector>

namespace sealmaker::picture::gif {

// The blocks of a GIF file, each appended to a byte buffer. They know the layout of the blocks,
// not where their values come from.

// "GIF" and the version: 1 gives "87a", anything else "89a".
void WriteHeader(Bytes& out, std::uint8_t version);

// The 7-byte logical screen descriptor. The global table's count must be 0 (no table) or a power
// of two from 2 to 256, else "Wrong number of colors; must be a power of 2". The background index
// is the first global entry equal to `backColor`, 0 when none is or when it is kClNone.
void WriteScreenDescriptor(Bytes& out, unsigned logicalWidth, unsigned logicalHeight,
                           const TGIFData& shared, Color backColor);

// The first `entries` entries of `palette`, red, green, blue each.
void WriteColorTable(Bytes& out, const TGIFPalette& palette, int entries);

// Each line as one sub-block (at most its first 255 bytes; empty lines are skipped), then the
// block terminator.
void WriteSubBlockLines(Bytes& out, const std::vector<Bytes>& lines);

// 0x21, the label of the extension's kind, its fixed part, and its lines as sub-blocks for the
// kinds that have them.
void WriteExtension(Bytes& out, const TExtension& extension);

// The image separator 0x2C and the 9-byte image descriptor.
void WriteImageDescriptor(Bytes& out, int left, int top, int width, int height, std::uint8_t flags);

// Bits of a colour table of `count` entries: the smallest b >= 1 with 2^b >= count.
int ColorTableBits(int count);

}  // namespace sealmaker::picture::gif
