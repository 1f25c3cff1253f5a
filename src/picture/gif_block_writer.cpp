// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/gif_block_writer.h"

#include "picture/gif_format.h"
#include "picture/picture_error.h"

#include <algorithm>

namespace sealmaker::picture::gif {
namespace {

// Appends the parts of a GIF stream to the caller's buffer. No state is kept between calls and
// earlier bytes are not revisited, so the order of calls becomes the order in the file.
// Descriptors only announce a colour table through their flags; the caller writes the table itself
// with a separate call, and its entry count has to match those flags.
bool IsTableCount(int count) {
  return count >= 2 && count <= 256 && (count & (count - 1)) == 0;
}

std::uint8_t ScreenDescriptorFlags(const TGIFData& shared) {
  const int count = shared.FGlobalColors.count;
  if (count == 0) return 0;
  if (!IsTableCount(count)) throw PictureError(PictureErrorCode::kWrongColorCount);
  const int resolution = ColorTableBits(count) - 1;      // derived from the count
  // Taken from FGlobalBits, not from the count, so the two must agree. With 16 colours and
  // FGlobalBits 4, resolution and sizeBits are both 3 and the byte is 0x80 | 0x30 | 0x03 = 0xB3.
  const int sizeBits = (shared.FGlobalBits - 1) & 0x07;  // table size 2^(sizeBits + 1)
  return static_cast<std::uint8_t>(kColorTableFlag | (resolution << 4) | sizeBits);
}

}  // namespace

int ColorTableBits(int count) {
  int bits = 1;
  // For 200 colours, 2^7 = 128 is too small and 2^8 = 256 fits, giving 8; counts of 1 and 2 both
  // give 1.
  while ((1 << bits) < count)
    ++bits;
  return bits;
}

void WriteHeader(Bytes& out, std::uint8_t version) {
  AppendText(out, kSignature);
  AppendText(out, version == 1 ? kVersion87a : kVersion89a);
}

void WriteScreenDescriptor(Bytes& out, unsigned logicalWidth, unsigned logicalHeight,
                           const TGIFData& shared, Color backColor) {
  // Computed before the first append, so a wrong colour count throws with `out` still unchanged.
  const std::uint8_t flags = ScreenDescriptorFlags(shared);
  const int backIndex = backColor == kClNone ? -1 : shared.FGlobalColors.IndexOf(backColor);
  AppendU16LE(out, logicalWidth);                                // logical screen width
  AppendU16LE(out, logicalHeight);                               // logical screen height
  AppendU8(out, flags);                                          // table flag, resolution, size
  AppendU8(out, static_cast<unsigned>(std::max(backIndex, 0)));  // background colour index
  AppendU8(out, shared.FPixelAspect);                            // pixel aspect ratio
}

void WriteColorTable(Bytes& out, const TGIFPalette& palette, int entries) {
  // `entries` is not checked against palette.count; it must stay within the palette's array.
  for (int i = 0; i < entries; ++i) {
    const RgbColor color = palette.entries[static_cast<std::size_t>(i)];
    AppendU8(out, color.red);
    AppendU8(out, color.green);
    AppendU8(out, color.blue);
  }
}

void WriteSubBlockLines(Bytes& out, const std::vector<Bytes>& lines) {
  for (const Bytes& line : lines) {
    const std::size_t size = std::min<std::size_t>(line.size(), kMaxSubBlockSize);
    if (size == 0) continue;  // a zero length would end the sub-blocks early
    AppendU8(out, static_cast<unsigned>(size));
    out.insert(out.end(), line.begin(), line.begin() + static_cast<std::ptrdiff_t>(size));
  }
  AppendU8(out, kBlockTerminator);
}

void WriteExtension(Bytes& out, const TExtension& extension) {
  AppendU8(out, kExtensionIntroducer);
  AppendU8(out, extension.Label());
  AppendBytes(out, extension.FFixedPart);
  // A graphic control's fixed part already ends with its own terminator, so writing sub-blocks
  // here would add a second zero byte.
  if (extension.FBlockKind != TExtension::kGraphicControl)
    WriteSubBlockLines(out, extension.FLines);
}

void WriteImageDescriptor(Bytes& out, int left, int top, int width, int height,
                          std::uint8_t flags) {
  AppendU8(out, kImageSeparator);
  AppendU16LE(out, static_cast<unsigned>(left));    // image left position
  AppendU16LE(out, static_cast<unsigned>(top));     // image top position
  AppendU16LE(out, static_cast<unsigned>(width));   // image width
  AppendU16LE(out, static_cast<unsigned>(height));  // image height
  AppendU8(out, flags);                             // local table, interlace, table size
}

}  // namespace sealmaker::picture::gif
