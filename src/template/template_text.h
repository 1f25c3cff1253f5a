#pragma once

#include <QString>
#include <QStringList>

namespace sealmaker::templates {

// A value as a template line holds it. Every value passes through code page 936 and back, the
// legacy code page of the seal makers' files, so a character the code page lacks (an emoji)
// becomes "?". A line break or zero character inside the value becomes "?" as well: written as it
// is, it would end the line (or the whole text) when the file is read again and shift every later
// line onto the wrong control.
QString TemplateLine(const QString& value);

// The template text of `lines`: every line, the last included, followed by CR LF.
QString JoinTemplateLines(const QStringList& lines);

// Throws TemplateError::Mismatch when `lines` holds fewer than `needed` lines; `tab` names the
// tab in the reason ("round", "square").
void RequireTemplateLines(const QStringList& lines, int needed, const char* tab);

}  // namespace sealmaker::templates
