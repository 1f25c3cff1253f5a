// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture/byte_buffer.h"
#include "picture/byte_reader.h"
#include "picture/textension.h"

#include <vector>

namespace sealmaker::picture {

class TGIFFrame;
struct GifStreamState;

// Reads the block structure of a GIF file into what a TGIFImage keeps of it: header, logical
// screen, global table, extensions and frames with their coded data (decoding the pixels is the
// frame's job). A fixed-size block cut off by the end of the data fails with "Stream read error";
// image data cut off marks its frame damaged; anything after the last complete frame that starts no
// block ends the reading quietly.
class GifStreamReader {
 public:
  // Fills `image`, which must be empty, from `bytes` (not empty), which must outlive the reader.
  GifStreamReader(ByteView bytes, GifStreamState& image) : reader_(bytes), image_(image) {}

  void ReadGifStream();

 private:
  void ReadHeader();
  void ReadScreenDescriptor();
  // Reads extensions while `block` is 0x21; returns the byte after them (0x3B at the end of data).
  int ReadBlockExtensions(int block, std::vector<TExtension>& collected);
  TExtension ReadExtension();
  std::vector<Bytes> ReadSubBlockLines();
  void ReadFrameImage(TGIFFrame& frame);
  void CopyCodeStream(TGIFFrame& frame);
  void KeepComments(const std::vector<TExtension>& collected);
  // The byte after a frame, skipping zero bytes; -1 when the data ends first.
  int ReadByteAfterFrame();

  ByteReader reader_;
  GifStreamState& image_;
};

}  // namespace sealmaker::picture
