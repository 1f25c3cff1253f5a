// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <opencv2/core.hpp>

namespace sealmaker::scan {

// The scan as the paper would show it under even, white light: each channel of `rgb` (CV_8UC3,
// red first) divided by that channel's paper level around it, so that a gradient of light and a
// yellowed sheet both read as white paper (1.0). CV_32FC3, each value 0..1 (the light the spot
// sends back, relative to its paper).
//
// The paper level is the brightest value within a window larger than any patch of ink (a fifth
// of the picture's longer side), smoothed: ink never fills such a window, paper always shows in
// it. The work is done on a picture of at most kLevelSide pixels across, then scaled back, as
// the level changes only slowly.
cv::Mat EvenLighting(const cv::Mat& rgb);

inline constexpr int kLevelSide = 512;

}  // namespace sealmaker::scan
