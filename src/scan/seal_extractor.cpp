// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/seal_extractor.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>

#include "picture/picture_limits.h"
#include "scan/ink_density.h"
#include "scan/lighting.h"
#include "scan/seal_regions.h"

namespace sealmaker::scan {

// The scan's measures that do not depend on the options: each ink's density, black print
// filled in, and the sizes in pixels the search uses.
struct SealExtractor::Measures {
  cv::Mat red;  // CV_32F densities
  cv::Mat blue;
  int join = 0;     // gap in pixels across which ink is one piece
  int minSide = 0;  // smallest seal, pixels
};

namespace {

constexpr double kMmPerInch = 25.4;
// Ink nearer than this is one piece: a character's strokes, a broken ring.
constexpr double kJoinMm = 1.5;
// The smallest seal looked for: a small personal seal is 10 mm across.
constexpr double kMinSealMm = 8.0;
// Widest stroke of black print whose crossing of a seal stroke is filled in.
constexpr double kPrintStrokeMm = 0.1;

int Pixels(double mm, double dpi) {
  return std::max(1, int(std::lround(mm * dpi / kMmPerInch)));
}

cv::Mat RgbMat(const QImage& scan) {
  const QImage rgb = scan.convertToFormat(QImage::Format_RGB888);
  return cv::Mat(rgb.height(), rgb.width(), CV_8UC3, const_cast<uchar*>(rgb.constBits()),
                 static_cast<std::size_t>(rgb.bytesPerLine()))
      .clone();
}

// Where black print crosses a seal stroke the seal's colour cannot be seen: there the density
// is taken from the stroke on either side, along a line across the print stroke (horizontal,
// vertical or diagonal; a closing by a line as long as a print stroke is wide), on the dark
// pixels only. A line, not a disc, so that print in the wider gaps between the seal's strokes
// stays out.
void FillUnderPrint(cv::Mat& density, const cv::Mat& dark, int stroke) {
  const int size = 2 * stroke + 1;
  cv::Mat filled = density.clone();
  const cv::Mat lines[] = {cv::Mat::ones(1, size, CV_8U), cv::Mat::ones(size, 1, CV_8U),
                           cv::Mat::eye(size, size, CV_8U), [size] {
                             cv::Mat anti;
                             cv::flip(cv::Mat::eye(size, size, CV_8U), anti, 1);
                             return anti;
                           }()};
  for (const cv::Mat& line : lines) {
    cv::Mat closed;
    cv::morphologyEx(density, closed, cv::MORPH_CLOSE, line);
    filled = cv::max(filled, closed);
  }
  filled.copyTo(density, dark);
}

// The scale that brings the region's dense ink to a full layer: its 95th percentile of the
// inked pixels, so one seal pressed lightly and another firmly both come out as seals, the
// faded parts of each still fainter than its dense parts.
double Gain(const cv::Mat& density, double threshold) {
  std::vector<float> inked;
  for (int y = 0; y < density.rows; ++y) {
    const auto* row = density.ptr<float>(y);
    for (int x = 0; x < density.cols; ++x) {
      if (row[x] > threshold) inked.push_back(row[x]);
    }
  }
  if (inked.empty()) return 1.0;
  const auto at = inked.begin() + std::ptrdiff_t(inked.size() * 95 / 100);
  std::nth_element(inked.begin(), at, inked.end());
  return std::clamp(1.0 / *at, 0.7, 2.5);
}

// The alpha of a density: none below the threshold, the density itself from twice the
// threshold on, a ramp between so the edge of the ink is not a hard cut.
cv::Mat AlphaOf(const cv::Mat& density, double gain, double threshold) {
  cv::Mat alpha(density.size(), CV_32F);
  for (int y = 0; y < density.rows; ++y) {
    const auto* in = density.ptr<float>(y);
    auto* out = alpha.ptr<float>(y);
    for (int x = 0; x < density.cols; ++x) {
      const double a = std::min(1.0, in[x] * gain);
      out[x] = a < threshold       ? 0.0f
               : a < 2 * threshold ? float(a * (a - threshold) / threshold)
                                   : float(a);
    }
  }
  return alpha;
}

QImage PictureOf(const cv::Mat& alpha, const QColor& ink) {
  QImage picture(alpha.cols, alpha.rows, QImage::Format_ARGB32);
  for (int y = 0; y < alpha.rows; ++y) {
    const auto* in = alpha.ptr<float>(y);
    auto* out = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < alpha.cols; ++x) {
      out[x] = qRgba(ink.red(), ink.green(), ink.blue(), int(std::lround(in[x] * 255.0f)));
    }
  }
  return picture;
}

QRect InkBox(const cv::Mat& alpha) {
  cv::Mat dense = alpha >= 0.5f;
  const cv::Rect box = cv::boundingRect(dense);
  return QRect(box.x, box.y, box.width, box.height);
}

// The region grown by a margin of a twentieth of its size (at least 4 pixels) each side,
// within the scan.
cv::Rect WithMargin(const cv::Rect& region, const cv::Size& scan) {
  const int margin = std::max(4, std::max(region.width, region.height) / 20);
  const cv::Rect grown(region.x - margin, region.y - margin, region.width + 2 * margin,
                       region.height + 2 * margin);
  return grown & cv::Rect(0, 0, scan.width, scan.height);
}

double InkMass(const cv::Mat& density, double threshold) {
  return cv::sum(density > 2 * threshold)[0];
}

}  // namespace

SealExtractor::SealExtractor(const QImage& scan, double dpi) {
  picture::CheckPictureSize(scan.width(), scan.height());
  auto measures = std::make_unique<Measures>();
  const cv::Mat even = EvenLighting(RgbMat(scan));
  const cv::Mat dark = DarkInk(even);
  // Without a resolution the sizes are taken as on an A4 page filling the picture's longer side
  // (297 mm), the commonest scan.
  const double pixelsPerInch =
      dpi > 0 ? dpi : std::max(scan.width(), scan.height()) * kMmPerInch / 297.0;
  const int stroke = Pixels(kPrintStrokeMm, pixelsPerInch);
  measures->red = InkDensity(even, InkColor::kRed);
  measures->blue = InkDensity(even, InkColor::kBlue);
  FillUnderPrint(measures->red, dark, stroke);
  FillUnderPrint(measures->blue, dark, stroke);
  measures->join = Pixels(kJoinMm, pixelsPerInch);
  measures->minSide = Pixels(kMinSealMm, pixelsPerInch);
  measures_ = std::move(measures);
}

SealExtractor::~SealExtractor() = default;

std::vector<ExtractedSeal> SealExtractor::Seals(const ExtractionOptions& options) const {
  InkColor color = options.color;
  if (color == InkColor::kAuto) {
    color = InkMass(measures_->blue, options.threshold) > InkMass(measures_->red, options.threshold)
                ? InkColor::kBlue
                : InkColor::kRed;
  }
  const cv::Mat& density = color == InkColor::kBlue ? measures_->blue : measures_->red;
  cv::Mat ink = density > options.threshold;
  // Grain of the paper and of the scanner is ink in single pixels: an opening takes it out
  // before pieces are joined, or it would join the whole page into one.
  cv::morphologyEx(ink, ink, cv::MORPH_OPEN, cv::getStructuringElement(cv::MORPH_RECT, {3, 3}));
  std::vector<ExtractedSeal> seals;
  for (const cv::Rect& region : FindSealRegions(ink, measures_->join, measures_->minSide)) {
    const cv::Rect place = WithMargin(region, density.size());
    const cv::Mat cut = density(place);
    cv::Mat alpha = AlphaOf(cut, Gain(cut, options.threshold), options.threshold);
    // Ink of a neighbour reaching into the margin is not this seal's.
    cv::Mat own = cv::Mat::zeros(alpha.size(), CV_32F);
    alpha(cv::Rect(region.x - place.x, region.y - place.y, region.width, region.height))
        .copyTo(own(cv::Rect(region.x - place.x, region.y - place.y, region.width, region.height)));
    alpha = own;
    ExtractedSeal seal;
    seal.picture = PictureOf(alpha, PureInkColor(color));
    seal.inkBox = InkBox(alpha);
    seal.place = QRect(place.x, place.y, place.width, place.height);
    seal.color = color;
    seals.push_back(std::move(seal));
  }
  return seals;
}

}  // namespace sealmaker::scan
