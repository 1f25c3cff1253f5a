// SPDX-License-Identifier: GPL-3.0-or-later
#include "template/template_file.h"

#include "picture/file_io.h"
#include "picture/picture_error.h"
#include "template/template_error.h"
#include "template/template_text.h"
#include "text/cp936.h"

namespace sealmaker::templates {
namespace {

// None of these marks contains a zero byte, so each is taken whole as a zero-terminated string. No
// mark begins another one, so the order in which they are tested cannot change the result.
constexpr char kUtf16LeMark[] = "\xFF\xFE";
constexpr char kUtf16BeMark[] = "\xFE\xFF";
constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";

constexpr char16_t kLineSeparator = u'\u2028';

enum class ByteOrder { kLittleEndian, kBigEndian };

// UTF-16 code units as they stand, so that a lone surrogate half later becomes "?" like any other
// character outside code page 936. An odd last byte is no code unit and is dropped.
QString DecodeUtf16(QByteArrayView bytes, ByteOrder order) {
  QString text;
  text.reserve(bytes.size() / 2);
  for (qsizetype at = 0; at + 1 < bytes.size(); at += 2) {
    const auto first = static_cast<unsigned char>(bytes[at]);
    const auto second = static_cast<unsigned char>(bytes[at + 1]);
    // The bytes 41 00 in little-endian order and 00 41 in big-endian order both give 0x0041, "A".
    // Both bytes were made unsigned first: a negative char would be sign-extended and fill the
    // upper bits of the unit.
    const auto unit =
        order == ByteOrder::kLittleEndian ? (second << 8) | first : (first << 8) | second;
    text.append(QChar(static_cast<char16_t>(unit)));
  }
  return text;
}

bool IsLineBreak(QChar ch) {
  return ch == u'\r' || ch == u'\n' || ch == kLineSeparator;
}

}  // namespace

QByteArray EncodeTemplateFile(const QString& text) {
  QByteArray bytes(kUtf16LeMark);
  // Two bytes for the mark and two for each UTF-16 code unit, which is what size() counts; a
  // surrogate pair takes four.
  bytes.reserve(2 + 2 * text.size());
  for (QChar ch : text) {
    // Low byte first by arithmetic, so the file is the same whatever the byte order of the
    // machine.
    bytes.append(static_cast<char>(ch.unicode() & 0xFF));
    bytes.append(static_cast<char>(ch.unicode() >> 8));
  }
  return bytes;
}

QString DecodeTemplateFile(QByteArrayView bytes) {
  if (bytes.startsWith(kUtf16LeMark)) {
    return DecodeUtf16(bytes.sliced(2), ByteOrder::kLittleEndian);
  }
  if (bytes.startsWith(kUtf16BeMark)) return DecodeUtf16(bytes.sliced(2), ByteOrder::kBigEndian);
  if (bytes.startsWith(kUtf8Mark)) return QString::fromUtf8(bytes.sliced(3));
  // Code page 936 has no mark to test for, so it comes last and also takes UTF-8 text saved
  // without a mark.
  return text::FromCp936(bytes.toByteArray());
}

// Lines are matched to controls by position, so an empty line between two breaks is kept as an
// empty value.
QStringList SplitTemplateLines(const QString& text) {
  QStringList lines;
  qsizetype lineStart = 0;
  qsizetype at = 0;
  for (; at < text.size() && text[at] != u'\0'; ++at) {
    if (!IsLineBreak(text[at])) continue;
    lines.append(text.sliced(lineStart, at - lineStart));
    // Steps over the LF of a CR LF pair, which would otherwise add an empty line and move every
    // later value. In "a\r\nb" the CR is at 1, so `at` becomes 2 and the next line starts at 3.
    if (text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n') ++at;
    lineStart = at + 1;
  }
  // Here `at` is the end of the text or its first zero character. After a final break it equals
  // lineStart, and no empty line is added.
  if (at > lineStart) lines.append(text.sliced(lineStart, at - lineStart));
  return lines;
}

QStringList TemplateFileLines(QByteArrayView bytes) {
  QStringList lines = SplitTemplateLines(DecodeTemplateFile(bytes));
  // This has to follow the split, because TemplateLine turns line breaks into "?" and would join
  // the whole text into one line.
  for (QString& line : lines)
    line = TemplateLine(line);
  return lines;
}

QByteArray ReadTemplateFileBytes(const QString& fileName) {
  try {
    const picture::Bytes bytes = picture::ReadWholeFile(fileName, kTemplateFileLimit);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), std::ssize(bytes));
  } catch (const picture::PictureError& error) {
    throw TemplateError::Mismatch(error);
  }
}

QStringList ReadTemplateFile(const QString& fileName) {
  return TemplateFileLines(ReadTemplateFileBytes(fileName));
}

void SaveTemplateFile(const QString& fileName, const QString& text) {
  SaveSettingsFile(fileName, EncodeTemplateFile(text));
}

void SaveSettingsFile(const QString& fileName, const QByteArray& bytes) {
  try {
    picture::WriteFileAtomically(
        fileName, picture::ByteView(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                    static_cast<std::size_t>(bytes.size())));
  } catch (const picture::PictureError& error) {
    throw TemplateError::Because(TemplateErrorCode::kFileFailed, {}, error);
  }
}

}  // namespace sealmaker::templates
