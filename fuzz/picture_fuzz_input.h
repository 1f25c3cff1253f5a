// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture/picture_error.h"
#include "picture/picture_import.h"
#include "picture/seal_picture_files.h"

#include <cstddef>
#include <cstdint>

namespace sealmaker::picture::fuzz {

// What each fuzz target does with one input, shared with the test that replays the corpus and the
// regression files: decode it as the import does; a picture that comes out is saved again as a
// GIF (small ones only, to keep runs fast). Refusing the input with a PictureError is fine;
// anything else (a crash, a sanitizer report, another exception) is a finding.
inline void DecodeFuzzInput(ImportKind kind, const std::uint8_t* data, std::size_t size) {
  try {
    const Bitmap picture = DecodeImportedPicture(ByteView(data, size), kind);
    if (!picture.IsEmpty() && picture.Width() * picture.Height() <= 256 * 256) EncodeGif(picture);
  } catch (const PictureError&) {
  }
}

}  // namespace sealmaker::picture::fuzz
