// SPDX-License-Identifier: GPL-3.0-or-later
#include "template/template_text.h"

#include "template/template_error.h"
#include "text/cp936.h"

namespace sealmaker::templates {

QString TemplateLine(const QString& value) {
  // A U+2028 needs no test below: code page 936 lacks it, so this round trip has already made it
  // "?".
  QString line = text::FromCp936(text::ToCp936(value));
  for (QChar& ch : line) {
    if (ch == u'\r' || ch == u'\n' || ch == u'\0') ch = u'?';
  }
  return line;
}

void CheckStorableInTemplate(const char* key, const char* caption, const QString& value) {
  if (const std::optional<char32_t> character = text::FirstCharacterOutsideCp936(value)) {
    throw UnstorableCharacterError(QString::fromLatin1(key), QString::fromUtf8(caption),
                                   *character);
  }
}

QString JoinTemplateLines(const QStringList& lines) {
  QString text;
  // An empty value still gets its CR LF, so the lines after it keep their numbers when the text is
  // split again.
  for (const QString& line : lines) {
    text += line;
    text += u"\r\n";
  }
  return text;
}

void RequireTemplateLines(const QStringList& lines, int needed, const char* tab) {
  // Extra lines pass here; a tab that must refuse a longer template checks that itself, as the
  // square one does before it calls ApplyTemplateLines.
  if (lines.size() >= needed) return;
  throw TemplateError::Mismatch(QStringLiteral("The template has %1 lines; a %2 template has %3.")
                                    .arg(lines.size())
                                    .arg(QLatin1StringView(tab))
                                    .arg(needed));
}

void ThrowLineMismatch(int line, const std::invalid_argument& error) {
  throw TemplateError::Mismatch(
      QStringLiteral("Line %1: %2").arg(line + 1).arg(QString::fromUtf8(error.what())));
}

}  // namespace sealmaker::templates
