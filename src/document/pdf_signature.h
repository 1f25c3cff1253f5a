// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

namespace sealmaker::document {

// A digital signature of a PDF document as the document holds it: its field, the byte ranges it
// covers and its value, and the entries of its signature dictionary.
struct PdfSignature {
  QString fieldName;
  QString subFilter;  // "ETSI.CAdES.detached", "adbe.pkcs7.detached", ...
  QString time;       // /M as written ("D:20261215100000Z"); may be empty
  QString reason;
  QString location;
  std::array<std::int64_t, 4> byteRange{};  // start, length, start, length
  // Four numbers, in order, within the file, and between the two ranges exactly the /Contents
  // string as written: "<", the value's hex digits, ">".
  bool byteRangeValid = false;
  QByteArray value;  // /Contents: the signature (CMS DER, padded with zeros)
  // The revision (PdfRevision::number) whose end is where the signed bytes end; 0 when they end
  // at no revision's end, a range that does not match the file's structure.
  int revision = 0;

  // Where the signed bytes end: the end of the revision the signature belongs to. The numbers
  // come from the file, so the sum saturates instead of overflowing.
  std::int64_t SignedEnd() const {
    std::int64_t end = 0;
    if (!__builtin_add_overflow(byteRange[2], byteRange[3], &end)) return end;
    return byteRange[3] > 0 ? INT64_MAX : INT64_MIN;
  }
};

}  // namespace sealmaker::document
