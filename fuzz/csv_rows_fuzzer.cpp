// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: the rows of a batch's CSV file.
#include "text/csv_reader.h"
#include "text_fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace sealmaker;
  fuzz::ReadOrRefuse([&] {
    text::CsvRowReader reader(fuzz::BytesOf(data, size));
    while (reader.NextRow()) {
    }
  });
  return 0;
}
