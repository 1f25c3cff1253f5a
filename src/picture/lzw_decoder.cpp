// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/lzw_decoder.h"

#include "picture/gif_format.h"

#include <algorithm>

namespace sealmaker::picture {
namespace {

// Places decoded pixels left to right, row after row: top to bottom, or in the four passes of an
// interlaced frame (rows 0, 8, 16, ...; 4, 12, ...; 2, 6, ...; 1, 3, ...). Pixels after the last
// row are dropped.
class PixelSink {
 public:
  PixelSink(Bitmap& picture, bool interlaced)
      : picture_(picture), interlaced_(interlaced), full_(picture.IsEmpty()) {}

  bool Full() const { return full_; }

  void Put(int index) {
    if (full_) return;
    picture_.SetPixelIndex(x_, y_, index);
    if (++x_ == picture_.Width()) {
      x_ = 0;
      NextRow();
    }
  }

 private:
  static constexpr int kPassStart[4] = {0, 4, 2, 1};
  static constexpr int kPassStep[4] = {8, 8, 4, 2};

  void NextRow() {
    if (interlaced_) {
      NextInterlacedRow();
    } else {
      full_ = ++y_ >= picture_.Height();
    }
  }

  void NextInterlacedRow() {
    y_ += kPassStep[pass_];
    // A pass whose first row lies beyond the picture is skipped.
    while (y_ >= picture_.Height()) {
      if (++pass_ == 4) {
        full_ = true;
        return;
      }
      y_ = kPassStart[pass_];
    }
  }

  Bitmap& picture_;
  const bool interlaced_;
  bool full_;
  int x_ = 0;
  int y_ = 0;
  int pass_ = 0;
};

}  // namespace

LzwDecoder::LzwDecoder(ByteView codeStream, int codeBits)
    : codeStream_(codeStream),
      blocks_(codeStream.empty() ? codeStream : codeStream.subspan(1)),
      pixelMask_((1 << std::clamp(codeBits, 1, 8)) - 1) {}

int LzwDecoder::ReadCode() {
  while (pendingBits_ < codeWidth_) {
    const int byte = blocks_.Next();
    if (byte < 0) return -1;
    bitAccumulator_ |= static_cast<std::uint32_t>(byte) << pendingBits_;
    pendingBits_ += 8;
  }
  const int code = static_cast<int>(bitAccumulator_ & ((1u << codeWidth_) - 1));
  bitAccumulator_ >>= codeWidth_;
  pendingBits_ -= codeWidth_;
  return code;
}

void LzwDecoder::ResetTable() {
  codeWidth_ = minCodeSize_ + 1;
  nextCode_ = clearCode_ + 2;
  tableAcceptsEntries_ = true;
}

bool LzwDecoder::UnwindString(int code) {
  // Every table entry's prefix is a smaller code, so the walk ends at a pixel value; the bound
  // guards the stack all the same.
  stackSize_ = 0;
  while (code >= clearCode_ + 2) {
    if (stackSize_ == kStackSize) return false;
    stack_[static_cast<std::size_t>(stackSize_++)] = suffix_[static_cast<std::size_t>(code)];
    code = prefix_[static_cast<std::size_t>(code)];
  }
  if (stackSize_ == kStackSize) return false;
  stack_[static_cast<std::size_t>(stackSize_++)] = static_cast<std::uint16_t>(code);
  return true;
}

bool LzwDecoder::Decode(Bitmap& picture, bool interlaced) {
  PixelSink sink(picture, interlaced);
  if (codeStream_.empty()) return !sink.Full();
  bool damaged = false;
  minCodeSize_ = codeStream_[0];
  if (minCodeSize_ < 2 || minCodeSize_ > 9) {
    damaged = true;
    minCodeSize_ = std::clamp(minCodeSize_, 2, 9);
  }
  clearCode_ = 1 << minCodeSize_;
  endCode_ = clearCode_ + 1;
  ResetTable();

  int previous = -1;  // -1: the next code starts the table afresh
  while (!sink.Full()) {
    const int code = ReadCode();
    if (code < 0) return true;  // the data ended before the end code and the last row
    if (code == clearCode_) {
      // Several clear codes in a row are allowed: the table simply stays empty.
      ResetTable();
      previous = -1;
      continue;
    }
    if (code == endCode_) break;
    if (previous < 0) {
      // The first code after a clear is a pixel value; anything else is taken modulo the pixel
      // range so that the table stays consistent.
      sink.Put(code & pixelMask_);
      previous = code < clearCode_ ? code : (code & pixelMask_);
      continue;
    }
    const bool known = code < nextCode_;
    if (!known && code > nextCode_) damaged = true;
    if (!UnwindString(known ? code : previous)) return true;
    const std::uint16_t first = stack_[static_cast<std::size_t>(stackSize_ - 1)];
    for (int i = stackSize_ - 1; i >= 0; --i)
      sink.Put(stack_[static_cast<std::size_t>(i)] & pixelMask_);
    if (!known)
      sink.Put(first & pixelMask_);  // the string of `previous` followed by its first pixel

    const int added = nextCode_;
    if (tableAcceptsEntries_) {
      prefix_[static_cast<std::size_t>(added)] = static_cast<std::uint16_t>(previous);
      suffix_[static_cast<std::size_t>(added)] = first;
      ++nextCode_;
      if (nextCode_ == (1 << codeWidth_) && codeWidth_ < gif::kMaxLzwCodeBits) ++codeWidth_;
      if (nextCode_ == gif::kLzwCodeLimit)
        tableAcceptsEntries_ = false;  // until the next clear code
    }
    // An unknown code (always below 4096, so the table was accepting) stands for the entry just
    // added; keeping that as the previous code keeps every prefix smaller than its entry.
    previous = known ? code : added;
  }
  return damaged;
}

bool LzwDecode(ByteView codeStream, int codeBits, bool interlaced, Bitmap& picture) {
  LzwDecoder decoder(codeStream, codeBits);
  return decoder.Decode(picture, interlaced);
}

}  // namespace sealmaker::picture
