// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "document/pdf_revisions.h"
#include "document/pdf_signature.h"

namespace sealmaker::document {

class PdfStamper;

// The signatures of a document and its revisions, read from its cross-reference chain.
struct SignedDocument {
  std::int64_t size = 0;
  std::vector<PdfSignature> signatures;  // in the order of their revisions
  PdfRevisions revisions;
  // The end of each revision (PdfRevision::end), in file order.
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
// finds signature fields. Throws DocumentError as PdfStamper does for a document it cannot read,
// and for a signature value beyond kDocumentLimits.signatureValueBytes or more signatures than
// kDocumentLimits.signatures.
SignedDocument ReadSignatures(const QString& path, const QString& name);

// The same of a document already read by `stamper` from `path`: its objects are not read twice;
// its revisions are read from the cross-reference chain, signed or not.
SignedDocument SignaturesOf(const PdfStamper& stamper, const QString& path);

// Hands the bytes of `path` in the ranges of `signature` to `sink`, in pieces.
void ReadSignedBytes(const QString& path, const PdfSignature& signature,
                     const std::function<void(QByteArrayView)>& sink);

}  // namespace sealmaker::document
