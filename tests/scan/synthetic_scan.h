// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPoint>
#include <QStringList>
#include <functional>
#include <vector>

// Scans made at test time from the program's own seals, with what the extraction must find
// known exactly: the seal's ink and the black print under it.
namespace sealmaker::testing {

inline constexpr int kScanDpi = 300;

// One seal pressed on the page.
struct PressedSeal {
  QStringList settings;      // --set assignments of the round seal ("Blue=True")
  QPoint topLeft;            // where its picture goes on the page, pixels
  double turnDegrees = 0.0;  // turned clockwise on the page about its centre
};

// A synthetic scan and its truth.
struct SyntheticScan {
  QImage scan;              // RGB32, stating kScanDpi
  std::vector<bool> seal;   // per pixel, row by row: seal ink of alpha above one half
  std::vector<bool> print;  // per pixel: black print of alpha above one half
  QRect sealBox;            // the seal ink's box (of the first seal), pixels
};

// A page of `size` pixels with lines of black print across it, the seals pressed on it as ink is
// (each channel multiplied by the ink's), then `degrade` applied to the finished page.
SyntheticScan MakeScan(QSize size, const std::vector<PressedSeal>& seals,
                       const std::function<QImage(QImage)>& degrade = {});

// Degradations of a scanned page.
QImage Blurred(QImage page);             // a Gaussian of 1 pixel: a soft scanner
QImage Noisy(QImage page);               // grain of 8 levels' deviation in each channel
QImage JpegQuality60(QImage page);       // through Qt's JPEG writer at quality 60
QImage LitUnevenly(QImage page);         // light falling from 100 % to 60 % across the page
QImage Yellowed(QImage page);            // an old sheet's yellow
QImage Tinted(QImage page, QRgb paper);  // the page multiplied by a paper colour

}  // namespace sealmaker::testing
