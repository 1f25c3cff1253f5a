// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_fuzz_input.h"

// libFuzzer target: bmp files as the import reads them.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  sealmaker::picture::fuzz::DecodeFuzzInput(sealmaker::picture::ImportKind::kBmp, data, size);
  return 0;
}
