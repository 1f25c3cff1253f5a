// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "text/coded_error.h"

namespace sealmaker::text {

// A system whose iconv lacks the code page (a C library built without its conversion modules)
// cannot read or write templates at all; the message names the two encodings.
#define SEALMAKER_CP936_ERRORS(X) X(kNoConversion, "iconv cannot convert from %1 to %2")
SEALMAKER_ERROR_CODES(Cp936ErrorCode, SEALMAKER_CP936_ERRORS)
using Cp936Error = CodedErrorOf<Cp936ErrorCode>;

// Code page 936 (GBK) is the legacy code page of the seal files and of the lead-byte test,
// whatever the locale of the machine.

// UTF-16 to code page 936. A character that the code page cannot encode (an emoji, a lone
// surrogate half) becomes one "?".
QByteArray ToCp936(const QString& text);

// The first character of `text` that code page 936 cannot encode (an emoji, 𠀀 U+20000, a lone
// surrogate half), as a code point; nothing when the code page holds every character.
std::optional<char32_t> FirstCharacterOutsideCp936(const QString& text);

// Code page 936 to UTF-16. A byte sequence that is not valid code page 936 becomes one "?".
QString FromCp936(const QByteArray& bytes);

// 0x81..0xFE start a two-byte character; 0x80 and everything below are single bytes.
constexpr bool IsCp936LeadByte(unsigned char byte) {
  return byte >= 0x81 && byte <= 0xFE;
}

// Whether one UTF-16 code unit, converted alone to code page 936, starts with a lead byte: true
// for Chinese characters and full-width forms, false for ASCII and for what the code page
// cannot encode.
bool IsDoubleByteCharacter(QChar ch);

}  // namespace sealmaker::text
