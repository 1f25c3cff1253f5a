// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>

#include "gfx/gdi_types.h"
#include "gfx/glyph_outlines.h"

// Sizes in millimetres as the seal rules give them: the height and width a text's ink shows on
// the impression, not the em box the font is set by.
//
// A text holding Chinese is as high as its ink from the highest top to the lowest foot of its
// characters on one baseline, and as wide as its widest character: what a ruler laid on the
// impression reads. A text of digits and Latin letters is sized by the digit "0", since the rules
// give the size of the digits (and a capital's tail, as of "Q", must not shrink them).
namespace sealmaker::seal {

// The ink of `ch` in `font` upright and at natural width, in cell coordinates (see GlyphOutlines).
QRectF InkBox(gfx::GlyphOutlines& outlines, const gfx::LogFont& font, const QString& ch);

// The ink extent of `text` in `font` upright and at natural width, as the rule above measures it.
QSizeF InkExtent(gfx::GlyphOutlines& outlines, const gfx::LogFont& font, const QString& text);

// The em height in pixels (at least 1) at which `text`'s ink in `font`'s face and weight is
// `inkHeight` pixels high.
int EmForInkHeight(gfx::GlyphOutlines& outlines, const gfx::LogFont& font, const QString& text,
                   double inkHeight);

// The average-width field (positive, at least 1) that narrows or widens `text`'s ink in `font`
// (at its em) to `inkWidth` pixels: the width field w scales a glyph by w / (em / 2).
int WidthForInkWidth(gfx::GlyphOutlines& outlines, const gfx::LogFont& font, const QString& text,
                     double inkWidth);

}  // namespace sealmaker::seal
