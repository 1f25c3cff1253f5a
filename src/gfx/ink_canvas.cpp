// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/ink_canvas.h"

#include <algorithm>

namespace sealmaker::gfx {

void InkCanvas::Clear() {
  glyphs_.clear();
  rings_.clear();
  // An outline still waiting for its glyph goes too, or the next glyph added would take it.
  pendingStroke_ = QPainterPath();
  pendingHalfWidth_ = 0.0;
}

void InkCanvas::OnResize(int, int) {
  Clear();
}

void InkCanvas::AddEllipse(const QRectF& box) {
  rings_.push_back({box, std::max(PenWidth(), 1)});
}

void InkCanvas::AddGlyph(const QTransform& transform, const QPainterPath& path) {
  glyphs_.push_back(
      {transform.map(path), pendingStroke_, pendingHalfWidth_, transform, EmHeight(Font())});
  // Emptied once taken, so a following glyph with no outline of its own gets an empty stroke.
  pendingStroke_ = QPainterPath();
  pendingHalfWidth_ = 0.0;
}

void InkCanvas::AddStrokedOutline(const QPainterPath& path) {
  pendingStroke_ = path;
  // A pen of 3 gives 1.5; a pen of 0 counts as 1 and gives 0.5.
  pendingHalfWidth_ = std::max(PenWidth(), 1) / 2.0;
}

}  // namespace sealmaker::gfx
