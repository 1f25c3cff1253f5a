// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/white_unblend.h"

#include <algorithm>
#include <array>

namespace sealmaker::gfx {

QImage UnblendFromWhite(const QImage& picture, ColorRef color) {
  if (picture.isNull()) return {};
  const QImage source = picture.convertToFormat(QImage::Format_RGB32);
  QImage result(source.size(), QImage::Format_ARGB32);
  const std::array<int, 3> ink{RedOf(color), GreenOf(color), BlueOf(color)};
  for (int y = 0; y < source.height(); ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
    auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
    for (int x = 0; x < source.width(); ++x) {
      const std::array<int, 3> pixel{qRed(in[x]), qGreen(in[x]), qBlue(in[x])};
      // Over white a channel shows 255 - alpha * (255 - ink) / 255; each channel's distance from
      // white says how much alpha it needs, in 1/255 units scaled by 255 (0..65025).
      int alpha = 0;
      bool explained = true;
      for (int c = 0; c < 3; ++c) {
        const int distance = 255 - pixel[c];
        const int inkDistance = 255 - ink[c];
        if (inkDistance == 0) {
          explained = explained && distance == 0;
          continue;
        }
        alpha = std::max(alpha, (distance * 255 + inkDistance / 2) / inkDistance);
      }
      if (!explained || alpha > 255) {
        // Another colour: the alpha its farthest channel needs, the colour that gives it back.
        alpha = 255 - std::min({pixel[0], pixel[1], pixel[2]});
        if (alpha == 0) {
          out[x] = 0;
          continue;
        }
        std::array<int, 3> straight{};
        for (int c = 0; c < 3; ++c) {
          straight[c] = std::clamp(255 - ((255 - pixel[c]) * 255 + alpha / 2) / alpha, 0, 255);
        }
        out[x] = qRgba(straight[0], straight[1], straight[2], alpha);
        continue;
      }
      out[x] = alpha == 0 ? 0 : qRgba(ink[0], ink[1], ink[2], alpha);
    }
  }
  return result;
}

}  // namespace sealmaker::gfx
