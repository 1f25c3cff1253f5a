// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/seal_regions.h"

#include <algorithm>
#include <opencv2/imgproc.hpp>

namespace sealmaker::scan {
namespace {

// The boxes of the pieces of ink, joined across gaps up to `join` pixels.
std::vector<cv::Rect> PieceBoxes(const cv::Mat& ink, int join) {
  cv::Mat joined;
  const int size = 2 * join + 1;
  cv::dilate(ink, joined, cv::getStructuringElement(cv::MORPH_ELLIPSE, {size, size}));
  cv::Mat labels, stats, centroids;
  const int count = cv::connectedComponentsWithStats(joined, labels, stats, centroids, 8, CV_32S);
  std::vector<cv::Rect> boxes;
  for (int label = 1; label < count; ++label) {
    // The dilation grew each piece by `join` on every side: its box is taken back by as much.
    cv::Rect box(stats.at<int>(label, cv::CC_STAT_LEFT), stats.at<int>(label, cv::CC_STAT_TOP),
                 stats.at<int>(label, cv::CC_STAT_WIDTH), stats.at<int>(label, cv::CC_STAT_HEIGHT));
    box.x += join;
    box.y += join;
    box.width = std::max(1, box.width - 2 * join);
    box.height = std::max(1, box.height - 2 * join);
    boxes.push_back(box & cv::Rect(0, 0, ink.cols, ink.rows));
  }
  return boxes;
}

// Boxes that lie mostly (three quarters of their area) inside a larger one are taken into it,
// until no box lies in another.
std::vector<cv::Rect> MergeNested(std::vector<cv::Rect> boxes) {
  std::sort(boxes.begin(), boxes.end(),
            [](const cv::Rect& a, const cv::Rect& b) { return a.area() > b.area(); });
  std::vector<cv::Rect> merged;
  for (const cv::Rect& box : boxes) {
    bool taken = false;
    for (cv::Rect& outer : merged) {
      if ((box & outer).area() * 4 >= box.area() * 3) {
        outer |= box;
        taken = true;
        break;
      }
    }
    if (!taken) merged.push_back(box);
  }
  return merged;
}

bool LooksLikeSeal(const cv::Rect& box, int minSide) {
  const int shorter = std::min(box.width, box.height);
  const int longer = std::max(box.width, box.height);
  return shorter >= minSide && longer <= 3 * shorter;
}

}  // namespace

std::vector<cv::Rect> FindSealRegions(const cv::Mat& ink, int join, int minSide) {
  std::vector<cv::Rect> boxes = MergeNested(PieceBoxes(ink, join));
  // Merging can make a box that now holds another; once more settles it.
  boxes = MergeNested(std::move(boxes));
  std::erase_if(boxes, [minSide](const cv::Rect& box) { return !LooksLikeSeal(box, minSide); });
  std::sort(boxes.begin(), boxes.end(), [](const cv::Rect& a, const cv::Rect& b) {
    // Seals side by side on a line overlap in height: they are read left to right.
    const bool sameLine = a.y < b.y + b.height && b.y < a.y + a.height;
    return sameLine ? a.x < b.x : a.y < b.y;
  });
  return boxes;
}

}  // namespace sealmaker::scan
