// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/lighting.h"

#include <algorithm>
#include <opencv2/imgproc.hpp>

namespace sealmaker::scan {
namespace {

// The paper's level of each channel at each pixel of `rgb`, CV_32FC3 in 0..255.
cv::Mat PaperLevel(const cv::Mat& rgb) {
  const double scale = std::min(1.0, double(kLevelSide) / std::max(rgb.cols, rgb.rows));
  cv::Mat small;
  cv::resize(rgb, small, cv::Size(), scale, scale, cv::INTER_AREA);
  const int window = std::max(15, std::max(small.cols, small.rows) / 5) | 1;
  cv::Mat level;
  cv::dilate(small, level, cv::getStructuringElement(cv::MORPH_RECT, {window, window}));
  level.convertTo(level, CV_32FC3);
  cv::GaussianBlur(level, level, {window, window}, 0);
  cv::resize(level, level, rgb.size(), 0, 0, cv::INTER_LINEAR);
  // A sheet that is black everywhere has no paper to measure against: a floor keeps the
  // division finite, and such a picture simply shows no ink.
  cv::max(level, 8.0, level);
  return level;
}

}  // namespace

cv::Mat EvenLighting(const cv::Mat& rgb) {
  cv::Mat values;
  rgb.convertTo(values, CV_32FC3);
  cv::Mat even;
  cv::divide(values, PaperLevel(rgb), even);
  cv::min(even, 1.0, even);
  return even;
}

}  // namespace sealmaker::scan
