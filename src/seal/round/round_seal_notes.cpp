// SPDX-License-Identifier: GPL-3.0-or-later
#include "seal/round/round_seal_notes.h"

#include <cmath>
#include <stdexcept>
#include <variant>

namespace sealmaker::seal {
namespace {

// Turns the notes a render pass gathered into lines of English text. A note names its text by a
// pointer to a settings member, which RowOfText looks up in the settings table for the key that
// opens the line. FitLine and MissingLine build one line per note, and the two list functions
// collect them, fits before missing characters.
QString Degrees(long double degrees) {
  return QString::number(static_cast<double>(degrees), 'g', 6) + QStringLiteral("°");
}

QString FitLine(const ArcFitNote& note) {
  QStringList changes;
  if (note.angleTo != note.angleFrom) {
    changes.append(QStringLiteral("angle spread from %1 to %2")
                       .arg(Degrees(note.angleFrom), Degrees(note.angleTo)));
  }
  // Compared after rounding: a width cut from 300 to 299 is 99.67, counts as 100 and goes
  // unmentioned.
  if (note.WidthPercent() != 100) {
    changes.append(QStringLiteral("characters narrowed to %1%").arg(note.WidthPercent()));
  }
  // Sizes are stored at the working scale: with gScale 6.25, a stored 125 reads 20.0 pt and 7.1
  // mm.
  if (note.sizeTo != note.sizeFrom) {
    changes.append(QStringLiteral("size lowered from %1 pt to %2 pt (%3 mm)")
                       .arg(note.SizePoints(note.sizeFrom), 0, 'f', 1)
                       .arg(note.SizePoints(note.sizeTo), 0, 'f', 1)
                       .arg(note.SizeMm(note.sizeTo), 0, 'f', 1));
  }
  // A failed fit is noted even if it changed nothing, and then this is the line's only part.
  if (!note.fits)
    changes.append(QStringLiteral("the characters still crowd each other or the ring"));
  return QLatin1StringView(RowOfText(note.text).key) + QStringLiteral(": ") +
         changes.join(QStringLiteral("; "));
}

QString MissingLine(const MissingGlyphNote& note) {
  const QString& character = note.missing.character;
  // A surrogate without its partner is named by its unit: toUcs4 would make it U+FFFD.
  const char32_t code =
      character.size() == 1 ? char32_t{character[0].unicode()} : character.toUcs4().value(0);
  const QString where =
      note.missing.drawnFace.isEmpty()
          ? QStringLiteral("no face has it, so it is drawn as a box")
          : QStringLiteral("drawn from the face “%1”").arg(note.missing.drawnFace);
  // One call fills all five places in a single pass, so a "%1" inside a face name stays as it is.
  return QStringLiteral("%1: the character “%2” (U+%3) is not in the face “%4”; %5")
      .arg(QLatin1StringView(RowOfText(note.text).key), note.missing.character,
           QString::number(static_cast<quint32>(code), 16).toUpper().rightJustified(4, u'0'),
           note.missing.face, where);
}

}  // namespace

int ArcFitNote::WidthPercent() const {
  // Guards the division; 100 also makes FitLine leave the width out.
  if (widthFrom <= 0) return 100;
  return static_cast<int>(std::lround(100.0 * widthTo / widthFrom));
}

const RoundSettingRow& RowOfText(QString RoundSealSettings::*text) {
  for (const RoundSettingRow& row : RoundSettingRows()) {
    // Null for a row whose field is not a QString member.
    const auto* field = std::get_if<QString RoundSealSettings::*>(&row.field);
    if (field != nullptr && *field == text) return row;
  }
  throw std::logic_error("a note about a text without a row in the settings table");
}

QStringList EnglishNoteLines(const RoundSealNotes& notes) {
  QStringList lines;
  for (const ArcFitNote& note : notes.fits)
    lines.append(FitLine(note));
  for (const MissingGlyphNote& note : notes.missing)
    lines.append(MissingLine(note));
  return lines;
}

// Without `withFits`, even a fit that failed goes unreported.
QStringList CommandLineNoteLines(const RoundSealNotes& notes, bool withFits) {
  QStringList lines;
  if (withFits) {
    for (const ArcFitNote& note : notes.fits)
      lines.append(FitLine(note));
  }
  for (const MissingGlyphNote& note : notes.missing)
    lines.append(QStringLiteral("warning: ") + MissingLine(note));
  return lines;
}

}  // namespace sealmaker::seal
