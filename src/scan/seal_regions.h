// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <opencv2/core.hpp>
#include <vector>

namespace sealmaker::scan {

// The places of the seal impressions in `ink` (CV_8U, 255 where there is seal ink): each a box
// around one impression, in reading order (top to bottom, then left to right).
//
// Ink within `join` pixels of other ink is one piece (a character's strokes, a ring's broken
// parts); a piece whose box lies inside another's (the text and star inside a ring) belongs to
// it. A place smaller than `minSide` pixels either way, or more than three times as long as it is
// wide (a red underline, a stroke of a pen), is no seal.
std::vector<cv::Rect> FindSealRegions(const cv::Mat& ink, int join, int minSide);

}  // namespace sealmaker::scan
