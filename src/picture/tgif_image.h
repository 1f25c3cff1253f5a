// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "picture/bitmap.h"
#include "picture/byte_buffer.h"
#include "picture/color.h"
#include "picture/gif_stream_state.h"
#include "picture/tgif_data.h"
#include "picture/tgif_frame.h"

#include <QString>
#include <cstdint>
#include <vector>

class QIODevice;

namespace sealmaker::picture {

// A GIF picture: frames with their pictures and coded data, and the image-wide data. Assigned a
// bitmap, it saves that bitmap as a one-frame "89a" GIF, coded with the histogram colour
// reduction and LZW; loaded from a GIF file, it holds that file's frames and makes the first
// frame's picture at once.
//
// Saving assembles the whole file in memory before anything is written, and SaveToFile writes it
// through a temporary file that replaces the target only once complete.
class TGIFImage : private GifStreamState {
 public:
  TGIFImage() = default;

  // Becomes a one-frame image of `source`: white is the frame's transparent colour unless the
  // source is marked transparent, in which case its own transparent colour is.
  void Assign(Bitmap source);
  // Empties the image.
  void ResetImage();

  // Writes the GIF file in one write; "No GIF Data to write" when there is no frame or a frame
  // has no picture to code. A failed save writes nothing.
  void SaveToStream(QIODevice& stream);
  // Replaces `fileName` with the GIF file, atomically; on failure the old file is kept.
  void SaveToFile(const QString& fileName);
  // The bytes SaveToStream writes.
  Bytes SaveToBytes();

  // Reads a GIF file from the stream's position to its end; see LoadFromBytes.
  void LoadFromStream(QIODevice& stream);
  // Reads a GIF (87a or 89a) file. No bytes leave the image empty. Damaged image data is no
  // error; a broken block structure is.
  void LoadFromBytes(ByteView bytes);

  // Copies the current frame's picture into `dest` (empty when there is no frame). When the frame
  // has a key colour, `dest` is marked transparent with that colour.
  void AssignTo(Bitmap& dest);
  // As AssignTo, but hands the picture over rather than copying it, for a caller that is done with
  // the image: a large picture is then not held twice. The frame decodes it again if asked.
  void MoveTo(Bitmap& dest);

  // The current frame's picture size in pixels, 0 without a frame.
  int Width() const;
  int Height() const;
  // A GIF's size follows its frames: these always fail with "Cannot change the Size of a GIF
  // image".
  [[noreturn]] void SetWidth(int width);
  [[noreturn]] void SetHeight(int height);

  const TGIFData& Shared() const { return FShared; }
  std::uint8_t GifVersion() const { return FGifVersion; }  // 0 unknown, 1 "87a", 2 "89a"
  const std::vector<TGIFFrame>& Frames() const { return FFrameList; }
  int CurrentFrame() const { return FCurrentFrame; }
  unsigned LogicalWidth() const { return FLogicalWidth; }
  unsigned LogicalHeight() const { return FLogicalHeight; }
  Color BackColor() const { return FBackColor; }

 private:
  void AppendFrame(Bitmap source);
  void HandOverPicture(Bitmap& dest, bool move);
  void RecalcScreenSize();
  void GrowScreenSize(const TGIFFrame& frame);
  void EncodeFrames();
  Bytes WriteGifStream();
  std::uint8_t ImageDescriptorFlags(TGIFFrame& frame) const;

  int FCurrentFrame = -1;
};

}  // namespace sealmaker::picture
