// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: a .tpl file as the round tab's 打开模板 reads it.
#include "offscreen_application.h"
#include "template/round_template.h"
#include "template/template_file.h"
#include "text_fuzz_input.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  sealmaker::fuzz::StartOffscreenApplication(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace sealmaker;
  fuzz::ReadOrRefuse([&] {
    templates::ApplyRoundTemplate(seal::RoundSealSettings{},
                                  templates::TemplateFileLines(fuzz::BytesOf(data, size)));
  });
  return 0;
}
