// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/coded_error.h"

namespace sealmaker::picture {

// Every failure of reading, converting or writing a picture, and of the files the program reads
// and writes through this layer. A file's %2 is the system's reason (strerror) or why the file
// cannot be taken ("It is a FIFO, not a regular file"); a limit's kind names what the file was to
// be ("a JSON seal file"). The texts of the GIF, bitmap and stream codes are the seal maker's
// own, which its users know; the window shows them as they stand.
#define SEALMAKER_PICTURE_ERRORS(X)                                                             \
  X(kInvalidSize, "Invalid picture size %1 x %2")                                               \
  X(kTooLargeSide, "Picture too large: %1 x %2 pixels (at most %3 pixels in either direction)") \
  X(kTooManyPixels, "Picture too large: %1 x %2 pixels (at most %3 million pixels)")            \
  X(kUnsupportedBitsPerPixel, "Unsupported bits per pixel: %1")                                 \
  X(kBitmapNotValid, "Bitmap image is not valid")                                               \
  X(kNoPictureData, "No picture data to write")                                                 \
  X(kNoPngPicture, "cannot encode the picture as PNG: no picture")                              \
  X(kPngWriter, "cannot encode the picture as PNG: %1")                                         \
  X(kJpegTooManyScans, "JPEG error: more than %1 scans")                                        \
  X(kJpeg, "JPEG error #%1")                                                                    \
  X(kUnknownGifVersion, "Unknown GIF version")                                                  \
  X(kUnknownExtension, "Unrecognized extension block: %1")                                      \
  X(kGifEncoding, "GIF image encoding error")                                                   \
  X(kNoGifData, "No GIF Data to write")                                                         \
  X(kWrongColorCount, "Wrong number of colors; must be a power of 2")                           \
  X(kGifSize, "Cannot change the Size of a GIF image")                                          \
  X(kStreamRead, "Stream read error")                                                           \
  X(kStreamWrite, "Stream write error")                                                         \
  X(kOutputNotPicture, "Cannot write \"%1\": the file name must end in %2")                     \
  X(kInputNotPicture,                                                                           \
    "Cannot read \"%1\": the file name must end in .gif, .jpg, .jpeg, .png or .bmp")            \
  X(kNameNotUtf8,                                                                               \
    "Cannot use file name \"%1\": it holds bytes that are not UTF-8, so the file cannot be "    \
    "named exactly")                                                                            \
  X(kNameHoldsZero, "Cannot use file name \"%1\": it holds a zero character")                   \
  X(kOpenFile, "Cannot open file \"%1\". %2")                                                   \
  X(kReadFile, "Cannot read file \"%1\". %2")                                                   \
  X(kFileTooLarge, "Cannot read file \"%1\". File too large: %2 may hold at most %3")           \
  X(kCreateFile, "Cannot create file \"%1\". %2")                                               \
  X(kWriteFile, "Cannot write file \"%1\". %2")                                                 \
  X(kOpenInput, "Cannot open standard input. %1")                                               \
  X(kReadInput, "Cannot read standard input. %1")                                               \
  X(kInputTooLarge, "Cannot read standard input. File too large: %1 may hold at most %2")       \
  X(kWriteOutput, "Cannot write standard output. %1")                                           \
  X(kPngNotValid, "PNG image is not valid")
SEALMAKER_ERROR_CODES(PictureErrorCode, SEALMAKER_PICTURE_ERRORS)

using PictureError = CodedErrorOf<PictureErrorCode>;

}  // namespace sealmaker::picture
