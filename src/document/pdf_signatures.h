// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace sealmaker::document {

class PdfStamper;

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

// The signatures of a document and where its revisions end.
struct SignedDocument {
  std::int64_t size = 0;
  std::vector<PdfSignature> signatures;  // in the order of their revisions
  // The end of each revision: after each "%%EOF" and its line end.
  std::vector<std::int64_t> revisionEnds;
};

// How much of the document a signature covers.
enum class Coverage {
  kWhole,         // every byte but its own value
  kLaterSigned,   // revisions were added after it, each ending in a later signature
  kLaterChanged,  // a revision was added after it that no signature ends
  kBrokenRanges,  // its byte ranges are not a signature's
};
Coverage CoverageOf(const SignedDocument& document, const PdfSignature& signature);

// Reads the signatures of the PDF at `path` (named `name` in messages), found wherever a reader
// finds signature fields. Throws DocumentError as PdfStamper does for a document it cannot read.
SignedDocument ReadSignatures(const QString& path, const QString& name);

// The same of a document already read by `stamper` from `path`: nothing is read twice, and the
// file is scanned for its revisions only when it holds a signature.
SignedDocument SignaturesOf(const PdfStamper& stamper, const QString& path);

// Hands the bytes of `path` in the ranges of `signature` to `sink`, in pieces.
void ReadSignedBytes(const QString& path, const PdfSignature& signature,
                     const std::function<void(QByteArrayView)>& sink);

}  // namespace sealmaker::document
