// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include "picture/file_io.h"

namespace sealmaker::templates {

// A saved template is about 540 bytes; a file larger than this is refused before it is read.
inline constexpr picture::ReadLimit kTemplateFileLimit{std::size_t{1} << 20, "a template file"};

// A template file is UTF-16LE text with a byte-order mark: FF FE, then the lines, each followed
// by CR LF (the last one too), and nothing after the last line. Files made by hand or by other
// editors are read as well: by their first bytes as UTF-16LE, UTF-16BE or UTF-8 with a mark,
// otherwise as code page 936, with any of the common line breaks.

// The bytes of the file holding the template text `text`: FF FE, then `text` as UTF-16LE.
QByteArray EncodeTemplateFile(const QString& text);

// The text of a template file, by its first bytes: FF FE gives UTF-16LE and FE FF UTF-16BE of the
// bytes after the mark (an odd last byte is ignored); EF BB BF gives UTF-8 of the bytes after it;
// anything else, a file shorter than two bytes included, is code page 936 throughout.
QString DecodeTemplateFile(QByteArrayView bytes);

// The lines of a template text. A line ends at CR LF, a lone CR, a lone LF or U+2028 (the line
// separator); a zero character ends the text. A last line without a break counts, but nothing
// after the last break does: "a\r\nb" and "a\r\nb\r\n" both give two lines.
QStringList SplitTemplateLines(const QString& text);

// The lines of a template file's bytes, each passed through code page 936 and back as the
// values of a saved template are.
QStringList TemplateFileLines(QByteArrayView bytes);

// The bytes of the template file `fileName`, at most kTemplateFileLimit. A file that cannot be
// read does not fit any tab: throws TemplateError::Mismatch with the file's error as the reason.
QByteArray ReadTemplateFileBytes(const QString& fileName);

// Reads the template file `fileName` and returns its lines; throws as ReadTemplateFileBytes.
QStringList ReadTemplateFile(const QString& fileName);

// Writes the template text `text` (as RoundTemplateText or SquareTemplateText build it) to
// `fileName`, replacing the file as one step: a failed save leaves the old file as it was. Throws
// TemplateError "Cannot create file "NAME". REASON" (or "Cannot write file ...").
void SaveTemplateFile(const QString& fileName, const QString& text);

// Writes the bytes of a template or JSON seal file through the program's safe writer; throws
// TemplateError with the writer's message when it cannot.
void SaveSettingsFile(const QString& fileName, const QByteArray& bytes);

}  // namespace sealmaker::templates
