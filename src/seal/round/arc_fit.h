// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

namespace sealmaker::seal {

// One way to set an arc text: what the fit may change.
struct ArcTrial {
  long double totalAngle = 0;  // degrees from the first character to the last
  int glyphWidth = 0;          // the font's average width in working pixels (a cell is twice it)
  int fontSize = 0;            // points at the working scale, as the canvas takes them
  friend bool operator==(const ArcTrial&, const ArcTrial&) = default;
};

// How far the fit may go from the settings, in that order: spread the angle up to `maxAngle`,
// then narrow the characters down to `minWidthShare` of their width, then lower the size (the
// width with it) down to `minSizeShare` of it.
struct ArcFitLimits {
  long double maxAngle = 270;  // leaves the bottom quarter of the seal to rider 3 and the lines
  double minWidthShare = 0.75;
  double minSizeShare = 0.6;
};

// Whether a trial's drawing keeps its characters apart and inside the ring: measured on the
// drawing, by drawing the trial.
using ArcTrialCheck = std::function<bool(const ArcTrial&)>;

struct ArcFit {
  ArcTrial trial;     // the trial to draw: the settings' own when they fit
  bool fits = false;  // false: even at the limits the trial does not fit, and is drawn so
};

// The least change of `set` that fits, by the steps of ArcFitLimits: whole degrees, whole pixels
// of width, whole working points of size. Each step is searched by halving, since more angle,
// less width and less size each leave the characters more room.
ArcFit FitArcText(const ArcTrial& set, const ArcFitLimits& limits, const ArcTrialCheck& fits);

}  // namespace sealmaker::seal
