// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>

#include "seal/patterns/pattern_provider.h"
#include "seal/round/round_seal_settings.h"
#include "seal/square/square_seal_composer.h"
#include "text/coded_error.h"

namespace sealmaker::seal {

// What an export cannot write: a square seal with nothing drawn (no text, so no picture).
#define SEALMAKER_EXPORT_ERRORS(X) X(kNoSquarePicture, "the square seal has no picture to draw")
SEALMAKER_ERROR_CODES(ExportErrorCode, SEALMAKER_EXPORT_ERRORS)

using ExportError = CodedErrorOf<ExportErrorCode>;

// The seals for electronic-signature platforms and print, beside the GIF and BMP files of
// "保存签章": a PNG without background and a vector drawing. The window's "导出…" and the command
// line make them through these functions.

// The square seal's picture is taken at screen resolution.
inline constexpr int kSquareSealDpi = 96;

// The round seal drawn on a transparent working bitmap and box-filtered: each pixel keeps the
// colour it was drawn in, alpha carries the antialiasing (ARGB32, straight alpha). Its centre
// pattern comes from `patterns`.
QImage TransparentRoundSeal(const RoundSealSettings& settings, const PatternProvider& patterns);
// The round seal as SVG, its size in millimetres as typed; the centre pattern is the drawing
// `patterns` has of it, or its picture's pixels when it has none.
QByteArray RoundSealSvg(const RoundSealSettings& settings, const PatternProvider& patterns);

// The square seal's picture with its white taken out against the seal colour; a null image when
// the seal has no picture.
QImage TransparentSquareSeal(const SquareSealComposer& composer);
// The square seal as SVG; throws ExportError when the seal has no picture.
QByteArray SquareSealSvg(const SquareSealComposer& composer);

}  // namespace sealmaker::seal
