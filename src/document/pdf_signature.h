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
  bool byteRangeValid = false;  // four numbers, in order, within the file, around /Contents
  QByteArray value;             // /Contents: the signature (CMS DER, padded with zeros)

  // Where the signed bytes end: the end of the revision the signature belongs to.
  std::int64_t SignedEnd() const { return byteRange[2] + byteRange[3]; }
};

}  // namespace sealmaker::document
