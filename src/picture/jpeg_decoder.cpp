// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/jpeg_decoder.h"

#include "picture/picture_error.h"
#include "picture/picture_limits.h"

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
#include <csetjmp>
#include <cstddef>
#include <cstdio>

namespace sealmaker::picture {
namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return. It jumps back into
// DecodeWithLibjpeg instead of ending the program; an exception could not safely unwind
// through libjpeg's C frames.
struct JumpingErrorManager {
  jpeg_error_mgr base;  // first, so that libjpeg's pointer to it is a pointer to the whole
  std::jmp_buf jump;
};

[[noreturn]] void JumpOut(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JumpingErrorManager*>(info->err)->jump, 1);
}

// Warnings (a file that ends early, for one) are not printed: the picture is decoded as far as it
// goes.
void KeepQuiet(j_common_ptr) {}

// libjpeg's own memory for one picture: a progressive file keeps all its coefficients, about
// two bytes a sample; a file that needs more than this fails rather than taking gigabytes.
constexpr long kMaxLibjpegMemory = 256L << 20;

// A progressive file may repeat scans without end, each one a pass over the whole picture; real
// files have about ten.
constexpr int kMaxScans = 200;

// Owns libjpeg's decompressor so that it is released on every path, an exception included.
struct JpegSession {
  jpeg_decompress_struct info{};
  JumpingErrorManager errors{};
  jpeg_progress_mgr progress{};
  bool created = false;
  bool tooManyScans = false;

  JpegSession() = default;
  JpegSession(const JpegSession&) = delete;
  JpegSession& operator=(const JpegSession&) = delete;
  ~JpegSession() {
    if (created) jpeg_destroy_decompress(&info);
  }
};

std::uint8_t Scale(int a, int b) {
  return static_cast<std::uint8_t>((a * b + 127) / 255);
}

// Called by libjpeg as it goes: ends the decoding of a file with too many scans.
void LimitScans(j_common_ptr common) {
  auto* info = reinterpret_cast<j_decompress_ptr>(common);
  if (info->input_scan_number <= kMaxScans) return;
  auto* session = reinterpret_cast<JpegSession*>(info->client_data);
  session->tooManyScans = true;
  JumpOut(common);
}

// One decoded row (RGB, or CMYK as libjpeg gives it) into row `y` of the 24-bit picture.
void StoreRow(const jpeg_decompress_struct& info, const std::uint8_t* row, Bitmap& picture, int y) {
  std::uint8_t* target = picture.ScanLine(y);
  const int width = static_cast<int>(info.output_width);
  if (info.out_color_space == JCS_CMYK) {
    // Adobe's files store CMYK inverted (0 = full ink); others store it plainly.
    const bool inverted = info.saw_Adobe_marker != 0;
    for (std::ptrdiff_t x = 0; x < width; ++x) {
      const std::uint8_t* ink = row + 4 * x;
      const int k = inverted ? ink[3] : 255 - ink[3];
      auto channel = [&](int c) { return Scale(inverted ? ink[c] : 255 - ink[c], k); };
      target[3 * x] = channel(2);
      target[3 * x + 1] = channel(1);
      target[3 * x + 2] = channel(0);
    }
    return;
  }
  for (std::ptrdiff_t x = 0; x < width; ++x) {
    target[3 * x] = row[3 * x + 2];
    target[3 * x + 1] = row[3 * x + 1];
    target[3 * x + 2] = row[3 * x];
  }
}

// Runs libjpeg; false when it reported an error (its code is in session.errors.base.msg_code).
// Every object with a destructor lives in the caller, so the jump back skips none.
bool DecodeWithLibjpeg(ByteView file, JpegSession& session, Bitmap& picture, Bytes& row) {
  jpeg_decompress_struct& info = session.info;
  info.err = jpeg_std_error(&session.errors.base);
  session.errors.base.error_exit = JumpOut;
  session.errors.base.output_message = KeepQuiet;
  if (setjmp(session.errors.jump) != 0) return false;

  jpeg_create_decompress(&info);
  session.created = true;
  info.mem->max_memory_to_use = kMaxLibjpegMemory;
  info.client_data = &session;
  session.progress.progress_monitor = LimitScans;
  info.progress = &session.progress;
  jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
  jpeg_read_header(&info, TRUE);
  CheckPictureSize(info.image_width, info.image_height);
  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  jpeg_start_decompress(&info);

  picture = Bitmap(static_cast<int>(info.output_width), static_cast<int>(info.output_height), 24);
  row.assign(static_cast<std::size_t>(info.output_width) *
                 static_cast<std::size_t>(info.output_components),
             0);
  while (info.output_scanline < info.output_height) {
    JSAMPROW rows[1] = {row.data()};
    const int y = static_cast<int>(info.output_scanline);
    if (jpeg_read_scanlines(&info, rows, 1) != 1) break;
    StoreRow(info, row.data(), picture, y);
  }
  jpeg_finish_decompress(&info);
  return true;
}

}  // namespace

Bitmap DecodeJpeg(ByteView file) {
  JpegSession session;
  Bitmap picture;
  Bytes row;
  if (!DecodeWithLibjpeg(file, session, picture, row)) {
    if (session.tooManyScans) {
      throw PictureError(PictureErrorCode::kJpegTooManyScans, {QString::number(kMaxScans)});
    }
    throw PictureError(PictureErrorCode::kJpeg, {QString::number(session.errors.base.msg_code)});
  }
  return picture;
}

}  // namespace sealmaker::picture
