// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/canvas.h"

#include <algorithm>
#include <cstdlib>

namespace sealmaker::gfx {

void Canvas::Resize(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  OnResize(width_, height_);
}

void Canvas::SetFontFace(const QByteArray& faceName) {
  fontProperties_.faceName = faceName.left(kMaxFaceNameBytes);
  RebuildFont();
}

void Canvas::SetFontSize(int points) {
  fontProperties_.height = -PointsToPixels(points);
  RebuildFont();
}

void Canvas::SetFontBold(bool bold) {
  fontProperties_.bold = bold;
  RebuildFont();
}

void Canvas::SetFontCharSet(std::uint8_t charSet) {
  fontProperties_.charSet = charSet;
  RebuildFont();
}

void Canvas::SelectFont(const LogFont& font) {
  font_ = font;
  font_.faceName = font.faceName.left(kMaxFaceNameBytes);
  fontProperties_.faceName = font_.faceName;
  fontProperties_.height = font_.height;
  fontProperties_.bold = font_.weight >= kWeightBold;
  fontProperties_.charSet = font_.charSet;
  fontProperties_.pitch = font_.pitchAndFamily & 0x03;
}

void Canvas::RebuildFont() {
  LogFont font;
  font.height = fontProperties_.height;
  font.weight = fontProperties_.bold ? kWeightBold : kWeightNormal;
  font.charSet = fontProperties_.charSet;
  font.pitchAndFamily = fontProperties_.pitch;
  font.faceName = fontProperties_.faceName;
  font_ = font;
}

int Canvas::TextHeight(const QString& /*text*/) const {
  // The cell of a glyph is its em box, whatever the characters.
  return EmHeight(font_);
}

QTransform Canvas::GlyphTransform(double x, double y) const {
  // Escapement: tenths of a degree counter-clockwise on the picture; y grows downward, so Qt's
  // clockwise rotation takes the negative angle.
  QTransform transform;
  transform.translate(x, y);
  transform.rotate(-(font_.escapement % 3600) / 10.0);
  transform.scale(WidthScale(font_), 1.0);
  return transform;
}

void Canvas::SetBrushSolid(ColorRef color) {
  brushClear_ = false;
  brushColor_ = color;
}

}  // namespace sealmaker::gfx
