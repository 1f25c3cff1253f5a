// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture/byte_buffer.h"
#include "picture/gif_format.h"

#include <array>
#include <cstdint>
#include <vector>

namespace sealmaker::picture {

// One GIF extension block of a frame.
struct TExtension {
  enum Kind : std::uint8_t { kGraphicControl = 0, kPlainText = 1, kApplication = 2, kComment = 3 };

  // The label byte written after 0x21 for each kind.
  static constexpr std::array<std::uint8_t, 4> kLabels = {
      gif::kGraphicControlLabel, gif::kPlainTextLabel, gif::kApplicationLabel, gif::kCommentLabel};

  std::uint8_t FBlockKind = kGraphicControl;
  // The bytes after the label: 6 for a graphic control (block size 4, flags, delay low, delay
  // high, transparent index, terminator 0), 13 for plain text, 12 for an application block
  // (block size 11, identifier, authentication code), none for a comment.
  Bytes FFixedPart;
  // The data sub-blocks that follow (plain text, application, comment), one entry per sub-block.
  std::vector<Bytes> FLines;

  std::uint8_t Label() const { return kLabels[FBlockKind & 3]; }
};

}  // namespace sealmaker::picture
