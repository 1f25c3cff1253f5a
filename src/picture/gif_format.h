// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace sealmaker::picture::gif {

// Bytes and limits of the GIF87a and GIF89a formats.
inline constexpr char kSignature[] = "GIF";
inline constexpr char kVersion87a[] = "87a";
inline constexpr char kVersion89a[] = "89a";
inline constexpr int kHeaderSize = 6;
inline constexpr int kScreenDescriptorSize = 7;
inline constexpr int kImageDescriptorSize = 9;

inline constexpr std::uint8_t kExtensionIntroducer = 0x21;  // "!"
inline constexpr std::uint8_t kImageSeparator = 0x2C;       // ","
inline constexpr std::uint8_t kTrailer = 0x3B;              // ";"
inline constexpr std::uint8_t kBlockTerminator = 0x00;

inline constexpr std::uint8_t kGraphicControlLabel = 0xF9;
inline constexpr std::uint8_t kPlainTextLabel = 0x01;
inline constexpr std::uint8_t kApplicationLabel = 0xFF;
inline constexpr std::uint8_t kCommentLabel = 0xFE;

// Sizes of the fixed parts that follow an extension's label, block size byte included.
inline constexpr int kGraphicControlFixedSize = 6;  // 4, flags, delay (2), index, terminator
inline constexpr int kPlainTextFixedSize = 13;
inline constexpr int kApplicationFixedSize = 12;  // 11, identifier (8), authentication code (3)

// Screen and image descriptor flags.
inline constexpr std::uint8_t kColorTableFlag = 0x80;
inline constexpr std::uint8_t kInterlaceFlag = 0x40;
// Graphic control flags.
inline constexpr std::uint8_t kTransparentFlag = 0x01;
inline constexpr std::uint8_t kDisposalBitsKept = 0xE3;  // everything but the disposal bits 2..4

inline constexpr int kMaxSubBlockSize = 255;
inline constexpr int kMaxLzwCodeBits = 12;
inline constexpr int kLzwCodeLimit = 1 << kMaxLzwCodeBits;  // 4096 codes

}  // namespace sealmaker::picture::gif
