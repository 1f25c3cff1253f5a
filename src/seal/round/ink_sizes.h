// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRectF>
#include <QString>

#include "gfx/gdi_types.h"
#include "gfx/glyph_outlines.h"

// Sizes in millimetres as the seal rules give them: the height and width a character's ink shows
// on the impression, not the em box the font is set by. A line's size is that of its reference
// character: "国" (a character that fills its box) for a text holding Chinese, else the digit
// "0" (as tall as a capital, and as wide as every digit of a face with even digits).
namespace sealmaker::seal {

// The reference character of `text`.
QString InkReference(const QString& text);

// The ink of `ch` in `font` upright and at natural width, in cell coordinates (see GlyphOutlines).
QRectF InkBox(gfx::GlyphOutlines& outlines, const gfx::LogFont& font, const QString& ch);

// The em height in pixels (at least 1) at which `reference`'s ink in `font`'s face and weight is
// `inkHeight` pixels high.
int EmForInkHeight(gfx::GlyphOutlines& outlines, const gfx::LogFont& font, const QString& reference,
                   double inkHeight);

// The average-width field (positive, at least 1) that narrows or widens `reference`'s ink in
// `font` to `inkWidth` pixels: the width field w scales a glyph by w / (em / 2).
int WidthForInkWidth(gfx::GlyphOutlines& outlines, const gfx::LogFont& font,
                     const QString& reference, double inkWidth);

}  // namespace sealmaker::seal
