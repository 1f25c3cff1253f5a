// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/coded_error.h"

namespace sealmaker::scan {

// What lifting seals from a scan meets. %1 of kNoResolution is the resolution the file states
// (0: none), of kNotAScan the file's name.
#define SEALMAKER_SCAN_ERRORS(X)                                                               \
  X(kNoSealFound, "no seal found in the picture: no red or blue impression large enough")      \
  X(kNoResolution,                                                                             \
    "the picture states no scanner's resolution (%1 dpi): give --dpi N or --diameter-mm D so " \
    "the seal gets its size")                                                                  \
  X(kNotAScan, "Cannot read \"%1\": it is no JPEG, PNG, BMP or TIFF picture")                  \
  X(kBadThreshold, "the ink threshold must be between 0.02 and 0.9, not %1")
SEALMAKER_ERROR_CODES(ScanErrorCode, SEALMAKER_SCAN_ERRORS)

using ScanError = CodedErrorOf<ScanErrorCode>;

}  // namespace sealmaker::scan
