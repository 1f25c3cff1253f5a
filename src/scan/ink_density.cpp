// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/ink_density.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>

namespace sealmaker::scan {
namespace {

// Value (the brightest channel, 0..1 of the paper's level) at or below which a pixel is too dark
// for its colour to be measured: black print, or print over the seal. Fresh seal ink keeps one
// channel near the paper's (red ink its red), so the seal alone is never this dark.
constexpr float kDarkValue = 0.25f;
// How much brighter than kDarkValue the pass channel must be for the colour to count fully.
constexpr float kSureValue = 0.1f;
// How far the third channel may stray from what the ink predicts before the colour counts less
// (fully up to kFitTolerance, not at all beyond kFitTolerance + kFitFade).
constexpr float kFitTolerance = 0.35f;
constexpr float kFitFade = 0.3f;

// The channels of an ink by what it does to them: the one it lets pass most, the one it
// absorbs most, and the third; with the share of light it absorbs of each.
struct InkChannels {
  int pass, absorb, third;
  float kPass, kAbsorb, kThird;
};

InkChannels ChannelsOf(InkColor color) {
  const QColor ink = PureInkColor(color);
  const float k[3] = {1.0f - float(ink.redF()), 1.0f - float(ink.greenF()),
                      1.0f - float(ink.blueF())};
  // Red ink passes red and absorbs green; blue ink passes blue and absorbs red.
  const InkChannels channels =
      color == InkColor::kBlue ? InkChannels{2, 0, 1, 0, 0, 0} : InkChannels{0, 1, 2, 0, 0, 0};
  return {channels.pass,    channels.absorb,    channels.third,
          k[channels.pass], k[channels.absorb], k[channels.third]};
}

// The density of a pixel whose light, relative to the paper, is `pass`, `absorb` and `third`
// in the ink's channels.
float DensityOf(const InkChannels& ink, float pass, float absorb, float third) {
  if (std::max({pass, absorb, third}) <= kDarkValue) return 0.0f;
  const float ratio = std::min(1.0f, absorb / pass);
  const float density = std::clamp((1.0f - ratio) / (ink.kAbsorb - ratio * ink.kPass), 0.0f, 1.2f);
  if (density <= 0.0f) return 0.0f;
  const float predicted = (1.0f - density * ink.kThird) / (1.0f - density * ink.kPass);
  const float stray = std::abs(third / pass - predicted);
  // Under print the colour shows through less surely the darker it is: a blurred edge of print
  // beside a seal stroke takes the stroke's colour without its ink.
  const float seen = std::clamp((pass - kDarkValue) / kSureValue, 0.0f, 1.0f);
  return density * seen * std::clamp(1.0f - (stray - kFitTolerance) / kFitFade, 0.0f, 1.0f);
}

}  // namespace

cv::Mat InkDensity(const cv::Mat& even, InkColor color) {
  const InkChannels ink = ChannelsOf(color);
  cv::Mat density(even.size(), CV_32F);
  for (int y = 0; y < even.rows; ++y) {
    const auto* pixel = even.ptr<cv::Vec3f>(y);
    auto* out = density.ptr<float>(y);
    for (int x = 0; x < even.cols; ++x) {
      out[x] = DensityOf(ink, std::max(pixel[x][ink.pass], 1e-3f), pixel[x][ink.absorb],
                         pixel[x][ink.third]);
    }
  }
  return density;
}

cv::Mat DarkInk(const cv::Mat& even) {
  cv::Mat dark(even.size(), CV_8U);
  for (int y = 0; y < even.rows; ++y) {
    const auto* pixel = even.ptr<cv::Vec3f>(y);
    auto* out = dark.ptr<unsigned char>(y);
    for (int x = 0; x < even.cols; ++x) {
      out[x] = std::max({pixel[x][0], pixel[x][1], pixel[x][2]}) <= kDarkValue ? 255 : 0;
    }
  }
  return dark;
}

}  // namespace sealmaker::scan
