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
  if (lines.size() >= needed) return;
  throw TemplateError::Mismatch(TemplateError(
      TemplateErrorCode::kTooFewLines,
      {QString::number(lines.size()), QLatin1StringView(tab), QString::number(needed)}));
}

void ThrowLineMismatch(int line, const text::SettingTextError& error) {
  throw TemplateError::Mismatch(
      TemplateError::Because(TemplateErrorCode::kLineRefused, {QString::number(line + 1)}, error));
}

}  // namespace sealmaker::templates
