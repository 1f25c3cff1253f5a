// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/header_offset_input.h"

#include <cstdio>
#include <stdexcept>
#include <utility>

namespace sealmaker::document {

// Translates positions both ways around one shared input: absolute seeks add header_, reported
// positions subtract it. With a header at byte 100, seek(20) moves the input to byte 120 and
// tell() then gives 20.
HeaderOffsetInput::HeaderOffsetInput(std::shared_ptr<InputSource> input, qpdf_offset_t header)
    : input_(std::move(input)), header_(header) {}

qpdf_offset_t HeaderOffsetInput::findAndSkipNextEOL() {
  return input_->findAndSkipNextEOL() - header_;
}

std::string const& HeaderOffsetInput::getName() const {
  return input_->getName();
}

qpdf_offset_t HeaderOffsetInput::tell() {
  return input_->tell() - header_;
}

void HeaderOffsetInput::seek(qpdf_offset_t offset, int whence) {
  if (whence == SEEK_SET) {
    // qpdf's own inputs refuse a negative position too; it reads on from the error.
    if (offset < 0) throw std::runtime_error("seek before the start of the document");
    input_->seek(offset + header_, SEEK_SET);
    return;
  }
  // Offsets from the current position or the end need no shift. Where they land is known only
  // after the move, so the check follows it and returns to the header before throwing.
  input_->seek(offset, whence);
  if (input_->tell() < header_) {
    input_->seek(header_, SEEK_SET);
    throw std::runtime_error("seek before the start of the document");
  }
}

void HeaderOffsetInput::rewind() {
  input_->seek(header_, SEEK_SET);
}

size_t HeaderOffsetInput::read(char* into, size_t length) {
  const size_t got = input_->read(into, length);
  // The base class keeps a last offset per object, so the wrapped input's must be copied here,
  // shifted.
  setLastOffset(input_->getLastOffset() - header_);
  return got;
}

void HeaderOffsetInput::unreadCh(char ch) {
  input_->unreadCh(ch);
}

}  // namespace sealmaker::document
