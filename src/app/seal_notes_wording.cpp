// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/seal_notes_wording.h"

namespace sealmaker::app {
namespace {

// The text's caption on the tab without its colon and padding: "印章正文", "附文1".
QString TextName(QString seal::RoundSealSettings::*text) {
  QString caption = QString::fromUtf8(seal::RowOfText(text).caption);
  caption.remove(u'：').remove(u' ');
  return caption;
}

QString Degrees(long double degrees) {
  return QString::number(static_cast<double>(degrees), 'g', 6) + QStringLiteral("°");
}

QString FitLine(const seal::ArcFitNote& note) {
  QStringList changes;
  if (note.angleTo != note.angleFrom) {
    changes.append(
        QStringLiteral("夹角 %1→%2").arg(Degrees(note.angleFrom), Degrees(note.angleTo)));
  }
  if (note.WidthPercent() != 100)
    changes.append(QStringLiteral("字宽 %1%").arg(note.WidthPercent()));
  if (note.sizeTo != note.sizeFrom) {
    changes.append(QStringLiteral("尺寸 %1→%2（%3 毫米）")
                       .arg(note.SizePoints(note.sizeFrom), 0, 'f', 1)
                       .arg(note.SizePoints(note.sizeTo), 0, 'f', 1)
                       .arg(note.SizeMm(note.sizeTo), 0, 'f', 1));
  }
  if (!note.fits) changes.append(QStringLiteral("仍然拥挤或压环"));
  return QStringLiteral("%1已适配：%2")
      .arg(TextName(note.text), changes.join(QStringLiteral("，")));
}

QString MissingLine(const seal::MissingGlyphNote& note) {
  const gfx::GlyphCoverage::Missing& missing = note.missing;
  const QString where = missing.drawnFace.isEmpty()
                            ? QStringLiteral("无法绘制，画成方框")
                            : QStringLiteral("已用“%1”绘制").arg(missing.drawnFace);
  return QStringLiteral("%1：字符“%2”不在字体“%3”中，%4")
      .arg(TextName(note.text), missing.character, missing.face, where);
}

}  // namespace

QStringList ChineseNoteLines(const seal::RoundSealNotes& notes) {
  QStringList lines;
  for (const seal::ArcFitNote& note : notes.fits)
    lines.append(FitLine(note));
  for (const seal::MissingGlyphNote& note : notes.missing)
    lines.append(MissingLine(note));
  return lines;
}

}  // namespace sealmaker::app
