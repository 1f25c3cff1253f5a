// SPDX-License-Identifier: GPL-3.0-or-later
#include "giflib_support.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace sealmaker::picture::testing {
namespace {

// Connects giflib to byte buffers in memory, so tests can write and decode GIF files without
// touching the disk. The two callbacks find their buffer or read position through UserData, which
// is the pointer given to EGifOpen or DGifOpen and must outlive the giflib handle. Writing builds
// the complete list of saved images first and emits it in one EGifSpew call; reading slurps the
// whole file and copies out the first frame before the handle is closed. Trouble with giflib is
// reported as a failure of the running test.
int WriteToBytes(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

// The input with the position of the next unread byte; at never passes the size.
struct ReadCursor {
  ByteView bytes;
  std::size_t at = 0;
};

int ReadFromBytes(GifFileType* gif, GifByteType* data, int length) {
  auto* cursor = static_cast<ReadCursor*>(gif->UserData);
  // Since at is at most the size, the subtraction cannot wrap. Near the end fewer bytes than asked
  // for are returned, finally 0, which giflib takes as a read failure.
  const std::size_t count =
      std::min<std::size_t>(static_cast<std::size_t>(length), cursor->bytes.size() - cursor->at);
  std::memcpy(data, cursor->bytes.data() + cursor->at, count);
  cursor->at += count;
  return static_cast<int>(count);
}

// Returns null for an empty list, which giflib takes as no table. GifMakeMapObject copies the
// entries, but gives null unless their number is a power of two.
ColorMapObject* MakeMap(const std::vector<RgbColor>& colors) {
  if (colors.empty()) return nullptr;
  std::vector<GifColorType> entries;
  for (const RgbColor& c : colors)
    entries.push_back({c.red, c.green, c.blue});
  return GifMakeMapObject(static_cast<int>(entries.size()), entries.data());
}

}  // namespace

Bytes WriteWithGiflib(const GiflibFile& file) {
  Bytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, WriteToBytes, &error);
  gif->SWidth = file.screenWidth;
  gif->SHeight = file.screenHeight;
  gif->SColorResolution = 8;
  gif->SBackGroundColor = 0;
  gif->SColorMap = MakeMap(file.globalColors);
  for (const GiflibFrame& frame : file.frames) {
    // The list may move when the next image is added, so this pointer is used only within the
    // iteration.
    SavedImage* image = GifMakeSavedImage(gif, nullptr);
    image->ImageDesc.Left = frame.left;
    image->ImageDesc.Top = frame.top;
    image->ImageDesc.Width = frame.width;
    image->ImageDesc.Height = frame.height;
    image->ImageDesc.Interlace = frame.interlace;
    image->ImageDesc.ColorMap = MakeMap(frame.localColors);
    // Allocated with malloc to match the free below. The rows stay in display order even for an
    // interlaced frame, because EGifSpew does the reordering.
    image->RasterBits = static_cast<GifByteType*>(std::malloc(frame.pixels.size()));
    std::memcpy(image->RasterBits, frame.pixels.data(), frame.pixels.size());
    if (frame.transparentIndex >= 0) {
      GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, frame.transparentIndex};
      EGifGCBToSavedExtension(&control, gif, gif->ImageCount - 1);
    }
  }
  EGifSetGifVersion(gif, file.gif89);
  // EGifSpew closes the file but leaves the saved images to the caller.
  // giflib writes from a copy of the screen's table, so the one made here is freed here; the
  // frames' tables, pixels and extensions are freed below. (A frame without a table after one with
  // a table leaks giflib's copy: the cases here avoid that order.)
  ColorMapObject* screenMap = gif->SColorMap;
  // Taken before EGifSpew, which releases gif on success.
  SavedImage* images = gif->SavedImages;
  const int imageCount = gif->ImageCount;
  if (EGifSpew(gif) != GIF_OK) ADD_FAILURE() << "giflib could not write";
  for (int i = 0; i < imageCount; ++i) {
    GifFreeMapObject(images[i].ImageDesc.ColorMap);
    std::free(images[i].RasterBits);
    GifFreeExtensions(&images[i].ExtensionBlockCount, &images[i].ExtensionBlocks);
  }
  std::free(images);
  GifFreeMapObject(screenMap);
  return out;
}

GiflibPicture ReadWithGiflib(ByteView file) {
  ReadCursor cursor{file, 0};
  int error = 0;
  GifFileType* gif = DGifOpen(&cursor, ReadFromBytes, &error);
  GiflibPicture picture;
  if (gif == nullptr) {
    // There is no handle to ask here, so the code comes from error; once the file is open it comes
    // from gif->Error.
    ADD_FAILURE() << "giflib could not open: " << GifErrorString(error);
    return picture;
  }
  if (DGifSlurp(gif) != GIF_OK || gif->ImageCount < 1) {
    ADD_FAILURE() << "giflib could not read: " << GifErrorString(gif->Error);
    DGifCloseFile(gif, &error);
    return picture;
  }
  const SavedImage& image = gif->SavedImages[0];
  // A frame's own table takes precedence over the screen's.
  const ColorMapObject* map =
      image.ImageDesc.ColorMap != nullptr ? image.ImageDesc.ColorMap : gif->SColorMap;
  picture.width = image.ImageDesc.Width;
  picture.height = image.ImageDesc.Height;
  for (int i = 0; i < picture.width * picture.height; ++i) {
    const GifColorType c = map->Colors[image.RasterBits[i]];
    picture.pixels.push_back({c.Red, c.Green, c.Blue});
  }
  // Frees the image and tables that the references above point into, so it comes after the
  // copying.
  DGifCloseFile(gif, &error);
  return picture;
}

}  // namespace sealmaker::picture::testing
