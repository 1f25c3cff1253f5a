// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <opencv2/core.hpp>

#include "scan/ink_color.h"

namespace sealmaker::scan {

// How much seal ink of `color` (kRed or kBlue) each pixel of `even` (EvenLighting's CV_32FC3)
// holds, CV_32F, 0 for none and about 1 for a full layer of fresh ink.
//
// A pixel's light is taken as the seal ink's (1 - density x the ink's absorption, per channel)
// times a grey factor that black print, pencil and shading put on all channels alike. The ratio
// of the channel the ink absorbs to the one it lets pass cancels the grey factor and gives the
// density: black print over the seal leaves its density as it is, as long as some light comes
// back. The third channel must agree with the ink's colour; a mark of another colour (yellow,
// green) counts less the further it strays, and a pixel too dark to tell counts none.
cv::Mat InkDensity(const cv::Mat& even, InkColor color);

// The pixels of `even` too dark for their colour to be measured: black print and handwriting,
// alone or over the seal. CV_8U, 255 for such a pixel.
cv::Mat DarkInk(const cv::Mat& even);

}  // namespace sealmaker::scan
