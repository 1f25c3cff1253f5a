// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QPainterPath>
#include <QTransform>

#include "gfx/gdi_types.h"

// Pieces of PDF content streams: numbers, colours, paths and matrices written as the operators
// of a page description, each piece ending in a newline.
namespace sealmaker::gfx::pdf {

// A number as PDF writes it: fixed point, at most 4 decimals, no exponent, no trailing zeros.
QByteArray Number(double value);
// "a b c d e f cm" of `t`.
QByteArray ConcatMatrix(const QTransform& t);
// "r g b rg" (fill) or "r g b RG" (stroke) of a colour 0x00BBGGRR.
QByteArray FillColor(ColorRef color);
QByteArray StrokeColor(ColorRef color);
QByteArray FillColor(const QColor& color);
// The path's moves, lines and cubic curves ("m", "l", "c"), each subpath closed with "h" when
// `closeSubpaths` (fills close them anyway; strokes of open lines must not).
QByteArray PathOperators(const QPainterPath& path, bool closeSubpaths = true);
// The path filled by its own rule: nonzero "f" or even-odd "f*". Empty for an empty path.
QByteArray FillPath(const QPainterPath& path);
// "x y w h re" of a rectangle.
QByteArray Rectangle(double x, double y, double width, double height);

}  // namespace sealmaker::gfx::pdf
