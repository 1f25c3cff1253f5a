// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/jpeg_decoder.h"
#include "picture/picture_error.h"
#include "picture_test_support.h"

// jpeglib.h needs size_t and FILE declared first.
#include <jerror.h>
#include <jpeglib.h>
#include <cstddef>
#include <cstdio>

#include <gtest/gtest.h>

#include <cstdlib>

namespace sealmaker::picture {
namespace {

// A JPEG of `width` x `height` made by libjpeg, at quality 100: grey when `grey`, else a colour
// gradient. Pixel (x, y) of the colour picture is (8x, 8y, 100); of the grey one 8(x + y).
Bytes MakeJpeg(int width, int height, bool grey, bool progressive = false) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  // The error handler has to be in place before jpeg_create_compress, which already reports
  // through it.
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // libjpeg allocates the output itself and may replace the buffer as it grows, so buffer and size
  // are valid only after jpeg_finish_compress.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = grey ? 1 : 3;
  info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
  // The defaults depend on in_color_space, so the input description is set first; quality and
  // progression then change the defaults and must come after them.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 100, TRUE);
  if (progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<unsigned char> row(static_cast<std::size_t>(width * info.input_components));
  // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
  while (info.next_scanline < info.image_height) {
    const int y = static_cast<int>(info.next_scanline);
    for (int x = 0; x < width; ++x) {
      if (grey) {
        // The cast wraps above 255: at (23, 15) of a 24 x 16 picture 8 * 38 = 304 is stored as 48.
        // The decoding test computes its expected value with the same cast.
        row[static_cast<std::size_t>(x)] = static_cast<unsigned char>(8 * (x + y));
      } else {
        row[static_cast<std::size_t>(3 * x)] = static_cast<unsigned char>(8 * x);
        row[static_cast<std::size_t>(3 * x + 1)] = static_cast<unsigned char>(8 * y);
        row[static_cast<std::size_t>(3 * x + 2)] = 100;
      }
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  // Copied before the free below; jpeg_destroy_compress does not release the memory destination's
  // buffer.
  Bytes file(buffer, buffer + size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return file;
}

// The text expected for an error raised by libjpeg, built from the constants of jerror.h so that
// no number is written out here.
std::string JpegError(int code) {
  return "JPEG error #" + std::to_string(code);
}

TEST(JpegDecoder, DecodesColourGreyAndProgressiveFilesToTwentyFourBits) {
  struct Case {
    const char* name;
    bool grey;
    bool progressive;
  };
  for (const Case& c : {Case{"colour", false, false}, Case{"grey", true, false},
                        Case{"progressive", false, true}}) {
    const Bitmap picture = DecodeJpeg(MakeJpeg(24, 16, c.grey, c.progressive));
    ASSERT_EQ(picture.Width(), 24) << c.name;
    ASSERT_EQ(picture.Height(), 16) << c.name;
    EXPECT_EQ(picture.BitsPerPixel(), 24) << c.name;
    // The largest difference over all pixels and channels, so a bad file gives one failure instead
    // of hundreds.
    int worst = 0;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 24; ++x) {
        const RgbColor expected = c.grey ? RgbColor{static_cast<std::uint8_t>(8 * (x + y)),
                                                    static_cast<std::uint8_t>(8 * (x + y)),
                                                    static_cast<std::uint8_t>(8 * (x + y))}
                                         : RgbColor{static_cast<std::uint8_t>(8 * x),
                                                    static_cast<std::uint8_t>(8 * y), 100};
        const RgbColor got = picture.PixelColor(x, y);
        // The channels are promoted to int before subtracting, so 100 against 103 gives -3 and
        // counts as 3.
        worst =
            std::max({worst, std::abs(got.red - expected.red), std::abs(got.green - expected.green),
                      std::abs(got.blue - expected.blue)});
      }
    }
    EXPECT_LE(worst, 8) << c.name;  // quality 100 with colour subsampling: a few levels off
  }
}

TEST(JpegDecoder, RejectedFilesGiveLibjpegsErrorNumber) {
  // Starts from a valid non-progressive file, whose frame header is marked FF C0, and changes only
  // the declared size. The refusal therefore rests on the header and not on the image data.
  Bytes huge = MakeJpeg(8, 8, true);
  // The baseline frame header (FF C0): length, precision, then height and width big-endian.
  for (std::size_t i = 0; i + 8 < huge.size(); ++i) {
    if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
      huge[i + 5] = 0x00;  // height 1
      huge[i + 6] = 0x01;
      huge[i + 7] = 0x4E;  // width 20000
      huge[i + 8] = 0x20;
      break;
    }
  }
  struct Case {
    const char* name;
    Bytes file;
    std::string message;
  };
  // The first three messages carry a libjpeg error number. The last one is the size limit's own
  // text, the same as for GIF files, and carries none.
  const Case cases[] = {
      {"empty file", Bytes{}, JpegError(JERR_INPUT_EMPTY)},
      {"not a JPEG", Bytes{'G', 'I', 'F', '8', '9', 'a'}, JpegError(JERR_NO_SOI)},
      {"start of image only", Bytes{0xFF, 0xD8}, JpegError(JERR_NO_IMAGE)},
      {"declared wider than the limit", huge,
       "Picture too large: 20000 x 1 pixels (at most 16384 pixels in either direction)"},
  };
  for (const Case& c : cases) {
    try {
      DecodeJpeg(c.file);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const PictureError& error) {
      // One side is a std::string, so the text is compared and not the pointer.
      EXPECT_EQ(error.what(), c.message) << c.name;
    }
  }
}

TEST(JpegDecoder, FileCutAtEveryLengthFailsOrGivesAFullSizePicture) {
  const Bytes full = MakeJpeg(16, 16, false);
  // Stops one byte short of the full file, so every input here is incomplete, beginning with the
  // empty one.
  for (std::size_t length = 0; length < full.size(); ++length) {
    const Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(length));
    try {
      const Bitmap picture = DecodeJpeg(cut);
      // Past the headers libjpeg fills the missing data and warns; the size is the file's.
      EXPECT_EQ(picture.Width(), 16) << length;
      EXPECT_EQ(picture.Height(), 16) << length;
    } catch (const PictureError& error) {
      // rfind with position 0 tests for a prefix. Only the start is compared because the number
      // depends on where the cut falls.
      EXPECT_EQ(std::string(error.what()).rfind("JPEG error #", 0), 0u)
          << length << ": " << error.what();
    }
  }
}

}  // namespace
}  // namespace sealmaker::picture
