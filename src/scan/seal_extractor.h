// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRect>
#include <memory>
#include <vector>

#include "scan/ink_color.h"

namespace sealmaker::scan {

// The ink density below which a pixel is paper (0..1 of a full layer of ink), as the command
// line and the window's slider start.
inline constexpr double kDefaultThreshold = 0.12;
// The range the threshold may be set in: below it paper grain is ink, above it most of a
// faded seal is paper.
inline constexpr double kLeastThreshold = 0.02;
inline constexpr double kMostThreshold = 0.9;

struct ExtractionOptions {
  InkColor color = InkColor::kAuto;
  double threshold = kDefaultThreshold;  // kLeastThreshold..kMostThreshold
};

// One seal lifted from a scan.
struct ExtractedSeal {
  // ARGB32, not premultiplied: every pixel the pure ink colour, its alpha the ink's density;
  // paper fully transparent. Cut to the seal with a margin.
  QImage picture;
  // The seal's ink within `picture` (alpha of at least one half): its size on paper.
  QRect inkBox;
  // Where `picture` was cut from the scan, in the scan's pixels.
  QRect place;
  InkColor color = InkColor::kRed;  // kRed or kBlue
};

// Lifts seal impressions from one scan. The costly part, evening out the light and measuring
// both inks, is done once on construction; Seals() then cuts them for any threshold, so the
// window's slider redraws at once.
class SealExtractor {
 public:
  // `scan`: any format; `dpi`: its resolution, or 0 when unknown (sizes are then taken relative
  // to the picture). Throws picture::PictureError for a picture beyond the limits.
  SealExtractor(const QImage& scan, double dpi);
  ~SealExtractor();
  SealExtractor(const SealExtractor&) = delete;
  SealExtractor& operator=(const SealExtractor&) = delete;

  // The seals found, in reading order; empty when there is none.
  std::vector<ExtractedSeal> Seals(const ExtractionOptions& options) const;

 private:
  struct Measures;
  std::unique_ptr<const Measures> measures_;
};

}  // namespace sealmaker::scan
