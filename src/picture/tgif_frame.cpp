// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/tgif_frame.h"

#include "picture/bmp_writer.h"
#include "picture/colour_reduction.h"
#include "picture/gif_format.h"
#include "picture/lzw_decoder.h"
#include "picture/lzw_encoder.h"
#include "picture/picture_error.h"
#include "picture/picture_limits.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace sealmaker::picture {
namespace {

// Moves one GIF frame between its pixels and its LZW-coded form. For saving, AssignPicture takes
// the bitmap, EncodeFrame turns it into an indexed BMP image, and PackIndexPicture fills FCoded
// from that. RefreshExtensions looks the key colour up in FCoded's colour table, so it has to run
// after the coding. For reading, DecodeFramePicture rebuilds the pixels from FCoded. Frames being
// coded share one TGIFData, whose global table comes from the first frame coded while it is empty.
constexpr RgbColor kMissingTableEntry{128, 128, 128};

// Offsets in a BMP image's headers.
constexpr std::size_t kRowsOffsetField = 10;
constexpr std::size_t kWidthField = 18;
constexpr std::size_t kHeightField = 22;
constexpr std::size_t kBitCountField = 28;

constexpr std::uint8_t kGraphicControlBlockSize = 4;
// Positions in a graphic control extension's fixed part.
constexpr std::size_t kGceFlags = 1;
constexpr std::size_t kGceDelayLow = 2;
constexpr std::size_t kGceDelayHigh = 3;
constexpr std::size_t kGceTransparentIndex = 4;

// Being noreturn, it lets ColorCountFor end its default case without a value.
[[noreturn]] void FailEncoding() {
  throw PictureError(PictureErrorCode::kGifEncoding);
}

int ColorCountFor(int bitCount) {
  switch (bitCount) {
    case 1:
      return 2;
    case 4:
      return 16;
    case 8:
      return 256;
    default:
      FailEncoding();
  }
}

}  // namespace

void TGIFFrame::ClearFrame() {
  FCoded = TGIFItem{};
  FPosX = FPosY = 0;
  FInterlace = FDamaged = FOwnColors = false;
  FKeyColor = kClWhite;
  FDelayMs = 0;
  FDisposal = 0;
}

void TGIFFrame::AssignPicture(Bitmap source) {
  ClearFrame();
  if (source.IsEmpty()) {
    FFramePicture.reset();
    return;
  }
  // This has to follow ClearFrame, which sets the key colour back to white.
  if (source.IsTransparent()) FKeyColor = source.TransparentColor();
  FFramePicture = std::move(source);
}

void TGIFFrame::EncodeFrame(TGIFData& shared) {
  if (!FFramePicture || FFramePicture->IsEmpty()) throw PictureError(PictureErrorCode::kNoGifData);
  const Bitmap& picture = *FFramePicture;
  // Both branches yield a BMP image with a colour table, so PackIndexPicture needs a single
  // parser.
  const Bytes indexPicture = picture.IsIndexed() ? EncodeBmp(picture) : ReduceTo8Bit(picture);
  PackIndexPicture(indexPicture, shared);
}

void TGIFFrame::PackIndexPicture(ByteView indexPicture, TGIFData& shared) {
  constexpr std::size_t kTableOffset = kBmpFileHeaderSize + kBmpInfoHeaderSize;
  if (indexPicture.size() < kTableOffset) FailEncoding();
  const auto width = static_cast<std::int32_t>(ReadU32LE(indexPicture, kWidthField));
  const auto height = static_cast<std::int32_t>(ReadU32LE(indexPicture, kHeightField));
  const int bitCount = static_cast<int>(ReadU16LE(indexPicture, kBitCountField));
  const std::size_t rowsOffset = ReadU32LE(indexPicture, kRowsOffsetField);
  const int colorCount = ColorCountFor(bitCount);
  // Tested while the values are still signed: a negative height, which BMP uses for top-down rows,
  // would become a huge size_t below.
  if (width < 0 || height < 0 || width > kMaxPictureSide || height > kMaxPictureSide)
    FailEncoding();
  const std::size_t stride = static_cast<std::size_t>(Bitmap::StrideFor(width, bitCount));
  // At 8 bits per pixel the table ends at 54 + 256 * 4 = 1078 bytes.
  const std::size_t tableEnd =
      kTableOffset + static_cast<std::size_t>(colorCount) * kBmpColorEntrySize;
  // The offset is compared with the size first, because the unsigned subtraction after it would
  // otherwise wrap round.
  if (indexPicture.size() < tableEnd || rowsOffset > indexPicture.size() ||
      indexPicture.size() - rowsOffset < stride * static_cast<std::size_t>(height)) {
    FailEncoding();
  }

  FInterlace = false;  // rows are always coded top to bottom
  FCoded.FFrameColors = TGIFPalette{};
  FCoded.FFrameColors.count = colorCount;
  for (int i = 0; i < colorCount; ++i) {
    // BMP stores an entry as blue, green, red and a spare byte, so the order is reversed here.
    const std::size_t at = kTableOffset + static_cast<std::size_t>(i) * kBmpColorEntrySize;
    FCoded.FFrameColors.entries[static_cast<std::size_t>(i)] = {
        indexPicture[at + 2], indexPicture[at + 1], indexPicture[at]};
  }
  const ByteView rows = indexPicture.subspan(rowsOffset, stride * static_cast<std::size_t>(height));
  FCoded.FCodeStream = LzwEncode({rows, width, height, bitCount, stride});
  FCoded.FCodeBits = static_cast<std::uint8_t>(bitCount);
  // A count of 0 marks the global table as not yet set. Later frames get a local table even when
  // their colours equal the global ones.
  if (shared.FGlobalColors.count == 0) {
    shared.FGlobalColors = FCoded.FFrameColors;
    shared.FGlobalBits = FCoded.FCodeBits;
    FOwnColors = false;
  } else {
    FOwnColors = true;
  }
  FCoded.FImageWidth = width;
  FCoded.FImageHeight = height;
}

TExtension* TGIFFrame::LastGraphicControl() {
  // Searched from the back, so the last block counts when a frame has several.
  for (auto it = FExtensionList.rbegin(); it != FExtensionList.rend(); ++it) {
    if (it->FBlockKind == TExtension::kGraphicControl) return &*it;
  }
  return nullptr;
}

bool TGIFFrame::RefreshExtensions() {
  TExtension* control = LastGraphicControl();
  // The key colour is white by default, so an untouched frame also gets a block.
  if (control == nullptr && (FDelayMs != 0 || FKeyColor != kClNone || FDisposal != 0)) {
    FExtensionList.push_back(
        {TExtension::kGraphicControl, {kGraphicControlBlockSize, 0, 0, 0, 0, 0}, {}});
    // Taken after push_back, which may move the list's elements.
    control = &FExtensionList.back();
  }
  if (control != nullptr) {
    Bytes& fixed = control->FFixedPart;
    if (fixed.size() < gif::kGraphicControlFixedSize)
      fixed.resize(gif::kGraphicControlFixedSize, 0);
    // GIF delays have 16 bits: 125 ms is stored as 12, and anything above 655,350 ms is capped at
    // 0xFFFF.
    const std::uint32_t delay =
        std::min<std::uint32_t>(FDelayMs / 10, 0xFFFF);  // hundredths of a second
    fixed[kGceDelayLow] = static_cast<std::uint8_t>(delay & 0xFF);
    fixed[kGceDelayHigh] = static_cast<std::uint8_t>(delay >> 8);
    // The key colour needs an exact entry in the coded table; otherwise the frame is written
    // without transparency.
    const int keyIndex = FKeyColor == kClNone ? -1 : FCoded.FFrameColors.IndexOf(FKeyColor);
    if (keyIndex >= 0) {
      fixed[kGceTransparentIndex] = static_cast<std::uint8_t>(keyIndex);
      fixed[kGceFlags] |= gif::kTransparentFlag;
    } else {
      // Without a match the index keeps its value (0 in a new block).
      fixed[kGceFlags] &= static_cast<std::uint8_t>(~gif::kTransparentFlag);
    }
    // The disposal method sits in bits 2 to 4, so method 2 adds 8 to the flags.
    fixed[kGceFlags] = static_cast<std::uint8_t>((fixed[kGceFlags] & gif::kDisposalBitsKept) |
                                                 ((FDisposal & 7) << 2));
  }
  // Erasing shifts list elements, so this comes after the last use of `control`.
  std::erase_if(FExtensionList, [](const TExtension& extension) {
    return extension.FBlockKind == TExtension::kComment && extension.FLines.empty();
  });
  return !FExtensionList.empty();
}

void TGIFFrame::DecodeFramePicture() {
  // An existing picture is kept, so repeated calls decode only once.
  if (FFramePicture && !FFramePicture->IsEmpty()) return;
  const int codeBits = FCoded.FCodeBits;
  int bitsPerPixel = 0;
  // Code sizes are rounded up to a bitmap depth of 1, 4 or 8.
  if (codeBits == 1) {
    bitsPerPixel = 1;
  } else if (codeBits >= 2 && codeBits <= 4) {
    bitsPerPixel = 4;
  } else if (codeBits >= 5 && codeBits <= 8) {
    bitsPerPixel = 8;
  } else {
    throw PictureError(PictureErrorCode::kWrongColorCount);
  }
  // The size comes from the coded data, so it is checked before the bitmap is allocated.
  CheckPictureSize(FCoded.FImageWidth, FCoded.FImageHeight);
  Bitmap picture(FCoded.FImageWidth, FCoded.FImageHeight, bitsPerPixel);
  // Indexes beyond the known colours show as grey: 3 code bits give a 4-bit bitmap with 16
  // entries, of which a table of 8 colours fills the first half.
  std::vector<RgbColor> table(std::size_t{1} << bitsPerPixel, kMissingTableEntry);
  const auto known = static_cast<std::size_t>(std::clamp(FCoded.FFrameColors.count, 0, 256));
  std::copy_n(FCoded.FFrameColors.entries.begin(), std::min(known, table.size()), table.begin());
  picture.SetColorTable(std::move(table));
  // LzwDecode stands on the left so that it runs even when FDamaged is already true; the old flag
  // is then kept.
  FDamaged = LzwDecode(FCoded.FCodeStream, codeBits, FInterlace, picture) || FDamaged;
  FFramePicture = bitsPerPixel > 1 ? picture.ConvertedTo24Bit() : std::move(picture);
}

}  // namespace sealmaker::picture
