// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: a JSON seal file, read for the tab it names and for both tabs.
#include "offscreen_application.h"
#include "template/seal_json.h"
#include "text_fuzz_input.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  sealmaker::fuzz::StartOffscreenApplication(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace sealmaker;
  const QByteArrayView bytes = fuzz::BytesOf(data, size);
  fuzz::ReadOrRefuse([&] { templates::SealJsonTab(bytes); });
  for (const templates::SealTab tab : {templates::SealTab::kRound, templates::SealTab::kSquare}) {
    fuzz::ReadOrRefuse([&] { templates::ParseSealJson(bytes, tab); });
  }
  return 0;
}
