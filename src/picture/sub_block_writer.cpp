// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/sub_block_writer.h"

#include "picture/gif_format.h"

namespace sealmaker::picture {

// Flushes the collected bytes behind their count, and closes the run with a zero length.
void SubBlockWriter::WriteBlock() {
  AppendU8(out_, static_cast<unsigned>(fill_));  // block size
  out_.insert(out_.end(), block_.begin(), block_.begin() + static_cast<std::ptrdiff_t>(fill_));
  fill_ = 0;
}

void SubBlockWriter::Finish() {
  // A block of length zero would itself read as the terminator.
  if (fill_ > 0) WriteBlock();
  AppendU8(out_, gif::kBlockTerminator);
}

}  // namespace sealmaker::picture
