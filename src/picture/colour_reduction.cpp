// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/colour_reduction.h"

#include "picture/bmp_writer.h"
#include "picture/picture_error.h"

#include <vector>

namespace sealmaker::picture {

// Supplies HistogramReducer with buffers and strides to turn 24-bit rows into palette indexes. The
// outcome is either separate index rows and palette, or a complete 8-bit BMP file. The file is
// built in one buffer, where the palette's place is held open until the reduction has produced it.
ReducedPicture HistogramReduce(ByteView rows24, int width, int height, int wanted) {
  const std::size_t sourceStride = static_cast<std::size_t>(Bitmap::StrideFor(width, 24));
  const std::size_t indexStride = static_cast<std::size_t>(Bitmap::StrideFor(width, 8));
  ReducedPicture result;
  result.indexRows.assign(indexStride * static_cast<std::size_t>(height), 0);
  HistogramReducer reducer;
  result.palette = reducer.Reduce(rows24.data(), width, height, sourceStride,
                                  result.indexRows.data(), indexStride, wanted);
  return result;
}

Bytes ReduceTo8Bit(const Bitmap& picture) {
  if (picture.IsEmpty()) throw PictureError(PictureErrorCode::kBitmapNotValid);
  const int width = picture.Width();
  const int height = picture.Height();
  const std::size_t sourceStride = static_cast<std::size_t>(Bitmap::StrideFor(width, 24));
  const std::size_t indexStride = static_cast<std::size_t>(Bitmap::StrideFor(width, 8));
  constexpr std::size_t kHeadersAndPalette =
      kBmpFileHeaderSize + kBmpInfoHeaderSize + HistogramReducer::kPaletteSize * kBmpColorEntrySize;

  // One buffer: the headers and palette, then the 24-bit rows, which the index rows overwrite.
  Bytes image;
  // Reserved for the larger 24-bit stage, so the buffer need not grow again on the way.
  image.reserve(kHeadersAndPalette + sourceStride * static_cast<std::size_t>(height));
  const std::size_t imageSize = indexStride * static_cast<std::size_t>(height);
  AppendBmpHeaders(image, width, height, 8, HistogramReducer::kPaletteSize, imageSize);
  image.resize(kHeadersAndPalette);
  if (picture.BitsPerPixel() == 24) {
    image.resize(kHeadersAndPalette + sourceStride * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
      // Rows go in bottom row first, matching BottomUpRows24 in the other branch and the headers
      // already written.
      std::copy_n(picture.ScanLine(y), sourceStride,
                  image.begin() + static_cast<std::ptrdiff_t>(
                                      kHeadersAndPalette +
                                      static_cast<std::size_t>(height - 1 - y) * sourceStride));
    }
  } else {
    AppendBytes(image, picture.BottomUpRows24());
  }

  std::uint8_t* rows = image.data() + kHeadersAndPalette;
  HistogramReducer reducer;
  // Source and target share memory. An index row starts no later than the pixels it stands for: at
  // width 5, row y begins at 8 * y against 16 * y.
  const auto palette = reducer.Reduce(rows, width, height, sourceStride, rows, indexStride);

  Bytes table;
  AppendBmpColorTable(table, std::vector<RgbColor>(palette.begin(), palette.end()));
  std::copy(table.begin(), table.end(), image.begin() + kBmpFileHeaderSize + kBmpInfoHeaderSize);
  // Cuts off what is left of the 24-bit rows, so the file ends after the imageSize bytes given to
  // the headers.
  image.resize(kHeadersAndPalette + imageSize);
  return image;
}

}  // namespace sealmaker::picture
