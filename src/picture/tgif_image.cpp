// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/tgif_image.h"

#include "picture/file_io.h"
#include "picture/gif_block_writer.h"
#include "picture/gif_format.h"
#include "picture/gif_stream_reader.h"
#include "picture/picture_error.h"

#include <QIODevice>
#include <algorithm>
#include <utility>

namespace sealmaker::picture {
namespace {

// Keeps a list of frames and the index of the current one, turning bitmaps into GIF bytes and
// back. Saving codes the frames that have no code stream yet, settles version and screen size, and
// builds the whole file in memory before a stream or file is touched. Loading empties the image,
// has the reader fill the state it is handed, and decodes the first frame.
std::uint16_t ClampToU16(long long value) {
  return static_cast<std::uint16_t>(std::clamp<long long>(value, 0, 0xFFFF));
}

}  // namespace

// Assign and LoadFromBytes both start here, so no frame or shared colour of an earlier picture
// survives into the next. Index -1 means no current frame.
void TGIFImage::ResetImage() {
  FShared = TGIFData{};
  FFrameList.clear();
  FCurrentFrame = -1;
  FBackColor = kClWhite;
  FGifVersion = 0;
  FLogicalWidth = FLogicalHeight = 0;
}

void TGIFImage::Assign(Bitmap source) {
  ResetImage();
  AppendFrame(std::move(source));
}

void TGIFImage::AppendFrame(Bitmap source) {
  FFrameList.emplace_back();
  FCurrentFrame = static_cast<int>(FFrameList.size()) - 1;
  FFrameList.back().AssignPicture(std::move(source));
  // A first frame turns the unknown version 0 into 1, a second frame makes it 2; EncodeFrames may
  // still raise it when extensions need it.
  if (FGifVersion == 0) FGifVersion = 1;
  if (FFrameList.size() > 1) FGifVersion = 2;
  RecalcScreenSize();
}

// The screen must reach the far edge of each frame: a picture 100 wide at FPosX 20 needs 120. Sums
// are taken in long long and clamped last, so 70000 becomes 65535 instead of wrapping.
void TGIFImage::RecalcScreenSize() {
  long long width = 0;
  long long height = 0;
  for (const TGIFFrame& frame : FFrameList) {
    if (!frame.FFramePicture) continue;
    width = std::max(width, static_cast<long long>(frame.FFramePicture->Width()) + frame.FPosX);
    height = std::max(height, static_cast<long long>(frame.FFramePicture->Height()) + frame.FPosY);
  }
  FLogicalWidth = ClampToU16(width);
  FLogicalHeight = ClampToU16(height);
}

// Works from the coded size, so it must follow EncodeFrame. It only enlarges: a screen already
// wider than the frame keeps its size.
void TGIFImage::GrowScreenSize(const TGIFFrame& frame) {
  FLogicalWidth = std::max(
      FLogicalWidth, ClampToU16(static_cast<long long>(frame.FCoded.FImageWidth) + frame.FPosX));
  FLogicalHeight = std::max(
      FLogicalHeight, ClampToU16(static_cast<long long>(frame.FCoded.FImageHeight) + frame.FPosY));
}

void TGIFImage::EncodeFrames() {
  for (TGIFFrame& frame : FFrameList) {
    if (!frame.FCoded.FCodeStream.empty()) continue;  // coded by an earlier save, or read
    frame.EncodeFrame(FShared);
    GrowScreenSize(frame);
  }
  // A second pass over all frames, as those skipped above need their extensions refreshed too. It
  // must end before the header is written, since it can change the version.
  for (TGIFFrame& frame : FFrameList) {
    if (frame.RefreshExtensions()) FGifVersion = 2;
  }
}

// Also sets FCodeBits, which WriteGifStream then uses for the length of the local table, so the
// call must come first. With FCodeBits 3 the size field holds 2 and the table gets 1 << 3 = 8
// entries.
std::uint8_t TGIFImage::ImageDescriptorFlags(TGIFFrame& frame) const {
  std::uint8_t flags = 0;
  if (frame.FOwnColors) {
    frame.FCoded.FCodeBits =
        static_cast<std::uint8_t>(gif::ColorTableBits(frame.FCoded.FFrameColors.count));
    flags = static_cast<std::uint8_t>(gif::kColorTableFlag | (frame.FCoded.FCodeBits - 1));
  }
  if (frame.FInterlace) flags |= gif::kInterlaceFlag;
  return flags;
}

Bytes TGIFImage::WriteGifStream() {
  if (FFrameList.empty()) throw PictureError(PictureErrorCode::kNoGifData);
  EncodeFrames();
  Bytes out;
  gif::WriteHeader(out, FGifVersion);
  gif::WriteScreenDescriptor(out, FLogicalWidth, FLogicalHeight, FShared, FBackColor);
  gif::WriteColorTable(out, FShared.FGlobalColors, FShared.FGlobalColors.count);
  for (TGIFFrame& frame : FFrameList) {
    for (const TExtension& extension : frame.FExtensionList)
      gif::WriteExtension(out, extension);
    const std::uint8_t flags = ImageDescriptorFlags(frame);
    gif::WriteImageDescriptor(out, frame.FPosX, frame.FPosY, frame.FCoded.FImageWidth,
                              frame.FCoded.FImageHeight, flags);
    // A local table is written in full, 2^bits entries, as its flags declare.
    if (frame.FOwnColors)
      gif::WriteColorTable(out, frame.FCoded.FFrameColors, 1 << frame.FCoded.FCodeBits);
    AppendBytes(out, frame.FCoded.FCodeStream);
  }
  AppendU8(out, gif::kTrailer);
  return out;
}

Bytes TGIFImage::SaveToBytes() {
  return WriteGifStream();
}

void TGIFImage::SaveToStream(QIODevice& stream) {
  const Bytes file = WriteGifStream();
  const auto size = static_cast<qint64>(file.size());
  // A short write counts as a failure, just as an error does.
  if (stream.write(reinterpret_cast<const char*>(file.data()), size) != size) {
    throw PictureError(PictureErrorCode::kStreamWrite);
  }
}

void TGIFImage::SaveToFile(const QString& fileName) {
  // Encoded completely first: a failed encoding never touches the file.
  const Bytes file = WriteGifStream();
  WriteFileAtomically(fileName, file);
}

void TGIFImage::LoadFromStream(QIODevice& stream) {
  const QByteArray bytes = stream.readAll();
  LoadFromBytes(ByteView(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                         static_cast<std::size_t>(bytes.size())));
}

void TGIFImage::LoadFromBytes(ByteView bytes) {
  ResetImage();
  if (bytes.empty()) return;
  GifStreamReader reader(bytes, *this);
  reader.ReadGifStream();
  if (FFrameList.empty()) return;
  FCurrentFrame = 0;
  try {
    FFrameList.front().DecodeFramePicture();
  } catch (...) {
    // A first frame that cannot be decoded is dropped before the error goes on. Of three frames
    // two remain and index 0 is the next one; a single frame leaves the image empty with index -1.
    FFrameList.erase(FFrameList.begin());
    FCurrentFrame = FFrameList.empty() ? -1 : 0;
    throw;
  }
}

void TGIFImage::AssignTo(Bitmap& dest) {
  HandOverPicture(dest, false);
}

void TGIFImage::MoveTo(Bitmap& dest) {
  HandOverPicture(dest, true);
}

void TGIFImage::HandOverPicture(Bitmap& dest, bool move) {
  if (FCurrentFrame < 0 || FCurrentFrame >= static_cast<int>(FFrameList.size())) {
    dest = Bitmap();
    return;
  }
  TGIFFrame& frame = FFrameList[static_cast<std::size_t>(FCurrentFrame)];
  // The picture may be absent, for instance after an earlier MoveTo, so it is decoded before being
  // dereferenced.
  frame.DecodeFramePicture();
  if (move) {
    dest = std::move(*frame.FFramePicture);
    // Without the reset the moved-from bitmap would still pass for the frame's picture. Width and
    // Height give 0 until it is decoded again.
    frame.FFramePicture.reset();
  } else {
    dest = *frame.FFramePicture;
  }
  if (frame.FKeyColor != kClNone) {
    // On a true-colour display the nearest colour is the colour itself, without the marker.
    dest.SetTransparentColor(frame.FKeyColor & 0x00FFFFFF);
    dest.SetTransparent(true);
  }
}

int TGIFImage::Width() const {
  if (FCurrentFrame < 0 || FCurrentFrame >= static_cast<int>(FFrameList.size())) return 0;
  const TGIFFrame& frame = FFrameList[static_cast<std::size_t>(FCurrentFrame)];
  return frame.FFramePicture ? frame.FFramePicture->Width() : 0;
}

int TGIFImage::Height() const {
  if (FCurrentFrame < 0 || FCurrentFrame >= static_cast<int>(FFrameList.size())) return 0;
  const TGIFFrame& frame = FFrameList[static_cast<std::size_t>(FCurrentFrame)];
  return frame.FFramePicture ? frame.FFramePicture->Height() : 0;
}

void TGIFImage::SetWidth(int) {
  throw PictureError(PictureErrorCode::kGifSize);
}
void TGIFImage::SetHeight(int) {
  throw PictureError(PictureErrorCode::kGifSize);
}

}  // namespace sealmaker::picture
