// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>

namespace sealmaker::document {

// A digital signature whose appearance is the seal: set with PdfStamper::Sign before the seal is
// placed. The document library makes the signature field, its widgets and the signed byte
// ranges; `sign` makes the signature value (a DER-encoded CMS SignedData) from the SHA-256 of
// those bytes, at most `reserveBytes` long.
struct SignatureRequest {
  QString reason;
  QString location;
  QString contact;
  QDateTime time;  // the claimed signing time, /M
  qsizetype reserveBytes = 0;
  std::function<QByteArray(const QByteArray& sha256)> sign;
};

}  // namespace sealmaker::document
