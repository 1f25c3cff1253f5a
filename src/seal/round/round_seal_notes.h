// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "gfx/glyph_coverage.h"
#include "seal/round/round_seal_settings.h"

namespace sealmaker::seal {

// What a render pass changed or could not do as the settings asked, for the window and the
// command line to say: the fit of an arc text, and characters that the chosen face does not
// hold. These are no errors: the seal is drawn all the same.
struct ArcFitNote {
  QString RoundSealSettings::*text = nullptr;  // the text the fit changed (text, inner-text)
  long double angleFrom = 0;                   // degrees
  long double angleTo = 0;
  int widthFrom = 0;  // the font's average width, working pixels
  int widthTo = 0;
  int sizeFrom = 0;  // points at the working scale
  int sizeTo = 0;
  float gScale = 3.0f;  // working pixels per 1/96 inch, to give sizes as the size control
  bool fits = true;     // false: even at the fit's limits the characters keep too small a gap

  // The size in the size control's points, and its em height in millimetres.
  double SizePoints(int size) const { return size / static_cast<double>(gScale); }
  double SizeMm(int size) const { return SizePoints(size) * 25.4 / 72.0; }
  // The narrowed width as a share of the set one, whole per cent.
  int WidthPercent() const;
};

struct MissingGlyphNote {
  QString RoundSealSettings::*text = nullptr;  // the text it is in
  gfx::GlyphCoverage::Missing missing;
};

struct RoundSealNotes {
  std::vector<ArcFitNote> fits;
  std::vector<MissingGlyphNote> missing;

  bool Empty() const { return fits.empty() && missing.empty(); }
};

class PatternProvider;

// The notes of a pass of `settings`, drawn for them alone on a canvas that keeps no pixels.
RoundSealNotes NotesOfPass(const RoundSealSettings& settings, const PatternProvider& patterns);

// The row of the settings table that holds `text`.
const RoundSettingRow& RowOfText(QString RoundSealSettings::*text);

// The notes in English, one line each, for the command line:
// "text: angle spread from 220° to 262°; characters narrowed to 89%; size lowered from 20 pt to
// 18.3 pt (6.5 mm)" and "text: the character “𠀀” (U+20000) is not in the face “F”; drawn from
// “G”" (or "; no face has it, so it is drawn as a box").
QStringList EnglishNoteLines(const RoundSealNotes& notes);

// What the command line says of a pass on standard error, after "sealmaker: " (and a batch's
// "row N: "): the characters its faces lack always, each as "warning: ..." (the seal is drawn,
// but not as asked), and what the fit changed first when `withFits` (--verbose).
QStringList CommandLineNoteLines(const RoundSealNotes& notes, bool withFits);

}  // namespace sealmaker::seal
