// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/help_text.h"

#include <QList>
#include <algorithm>

namespace sealmaker::cli {
namespace {

bool IsWide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) ||  // Hangul leading consonants
         (c >= 0x2E80 && c <= 0x303E) ||  // CJK radicals, symbols and punctuation
         (c >= 0x3041 && c <= 0x33FF) ||  // kana, bopomofo, CJK compatibility
         (c >= 0x3400 && c <= 0x4DBF) ||  // CJK extension A
         (c >= 0x4E00 && c <= 0x9FFF) ||  // CJK unified ideographs
         (c >= 0xA000 && c <= 0xA4CF) ||  // Yi
         (c >= 0xAC00 && c <= 0xD7A3) ||  // Hangul syllables
         (c >= 0xF900 && c <= 0xFAFF) ||  // CJK compatibility ideographs
         (c >= 0xFE30 && c <= 0xFE4F) ||  // CJK compatibility forms
         (c >= 0xFF00 && c <= 0xFF60) ||  // fullwidth forms
         (c >= 0xFFE0 && c <= 0xFFE6) ||  // fullwidth signs
         (c >= 0x20000 && c <= 0x3FFFD);  // CJK extensions B on
}

bool IsOneOf(char32_t c, QStringView marks) {
  return c <= 0xFFFF && marks.contains(QChar(static_cast<char16_t>(c)));
}

// Marks that close a phrase stay with the character before them; marks that open one stay with
// the character after them.
bool ClosesPhrase(char32_t c) {
  return IsOneOf(c, u"，。、；：！？）」』》】〉〕｝］”’");
}
bool OpensPhrase(char32_t c) {
  return IsOneOf(c, u"（「『《【〈〔｛［“‘");
}

// The pieces of a word between which a line may break: between two wide characters that no
// mark holds together.
QStringList Pieces(const QString& word) {
  QStringList pieces{QString()};
  char32_t previous = 0;
  for (const char32_t c : word.toUcs4()) {
    if (previous != 0 && IsWide(previous) && IsWide(c) && !ClosesPhrase(c) &&
        !OpensPhrase(previous)) {
      pieces.append(QString());
    }
    pieces.last() += QString::fromUcs4(&c, 1);
    previous = c;
  }
  return pieces;
}

// One paragraph (a text without line breaks) wrapped as WrapText does.
QStringList WrapParagraph(const QString& paragraph, int width) {
  QStringList lines{QString()};
  int lineWidth = 0;
  for (const QString& word : paragraph.split(u' ', Qt::SkipEmptyParts)) {
    bool firstPiece = true;
    for (const QString& piece : Pieces(word)) {
      const int gap = firstPiece && lineWidth > 0 ? 1 : 0;
      const int pieceWidth = DisplayWidth(piece);
      if (lineWidth > 0 && lineWidth + gap + pieceWidth > width) {
        lines.append(QString());
        lineWidth = 0;
      } else if (gap > 0) {
        lines.last() += u' ';
        lineWidth += gap;
      }
      lines.last() += piece;
      lineWidth += pieceWidth;
      firstPiece = false;
    }
  }
  return lines;
}

}  // namespace

int DisplayWidth(QStringView text) {
  int width = 0;
  for (const char32_t c : text.toUcs4())
    width += IsWide(c) ? 2 : 1;
  return width;
}

QStringList WrapText(const QString& text, int width) {
  QStringList lines;
  for (const QString& paragraph : text.split(u'\n')) {
    lines += WrapParagraph(paragraph, width);
  }
  return lines;
}

QString UsageText(const QString& prefix, const QString& usage) {
  QString text = prefix + usage;
  text.replace(u'\n', u'\n' + QString(DisplayWidth(prefix), u' '));
  return text + u'\n';
}

QString HelpTable(const QList<HelpRow>& rows) {
  // The second column starts after the widest names, within reason: a long name should not
  // squeeze every description into a narrow column.
  constexpr int kIndent = 2;
  constexpr int kGap = 2;
  constexpr int kWidestNames = 26;
  int namesWidth = 0;
  for (const HelpRow& row : rows) {
    const int width = DisplayWidth(row.names);
    if (width <= kWidestNames) namesWidth = std::max(namesWidth, width);
  }
  const int column = kIndent + namesWidth + kGap;
  const QString indent(column, u' ');
  QString table;
  for (const HelpRow& row : rows) {
    QString line = QString(kIndent, u' ') + row.names;
    const QStringList description = WrapText(row.description, kHelpWidth - column);
    if (DisplayWidth(line) + kGap > column) {
      table += line + u'\n';
      line = indent;
    } else {
      line += QString(column - DisplayWidth(line), u' ');
    }
    table += line + description.value(0) + u'\n';
    for (qsizetype i = 1; i < description.size(); ++i)
      table += indent + description[i] + u'\n';
  }
  return table;
}

}  // namespace sealmaker::cli
