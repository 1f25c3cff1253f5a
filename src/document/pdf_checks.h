// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the stamper checks of a document that qpdf reads, apart from placing seals: how far it
// expands, whether it carries a signature, what it declares, and which of qpdf's warnings are
// flaws that readers overlook. Inside the document library only: these speak qpdf's types.

#include <qpdf/InputSource.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <memory>
#include <string>
#include <vector>

#include "document/document_limits.h"
#include "document/pdf_signature.h"

namespace sealmaker::document {

// Reads the cross-reference sections of `input` from the last one back along /Prev and
// /XRefStm, before qpdf reads them, and refuses (DocumentError naming `name`) a file whose
// sections list more than `limits.objects` entries or whose cross-reference stream decodes to
// more than its entries need. What cannot be read here is left to qpdf, which refuses what it
// could only read by repairing the file.
// Returns the input as qpdf should read it: `input` itself, or, when "startxref" points at
// whitespace before the last cross-reference table (which readers take, and qpdf only repairs),
// `input` with that offset mended; and where the last section is, for an update to append to.
struct CrossReferences {
  std::shared_ptr<InputSource> input;  // as qpdf should read it
  qpdf_offset_t lastSection = -1;      // where the last section starts; -1 when not found
  bool lastIsTable = false;            // a table, not a cross-reference stream
};
CrossReferences CheckCrossReferences(const std::shared_ptr<InputSource>& input,
                                     const std::string& name, const DocumentLimits& limits);

// Decodes each object stream of `pdf`, within `limits.objectStreamBytes`, and counts its tokens
// against `limits.objectStreamTokens` for all of them: parsing is what costs memory, and qpdf
// parses a whole object stream as soon as one object of it is asked for. Call before any object
// of `pdf` is resolved.
void CheckObjectStreams(QPDF& pdf, const std::string& name, const DocumentLimits& limits);

// Counts the pages in `pdf`'s page tree as qpdf will list them (a page listed twice is copied,
// so it counts twice) and refuses more than `limits.pages`.
void CheckPageCount(QPDF& pdf, const std::string& name, const DocumentLimits& limits);

// Whether `pdf` carries a digital signature: a signature field holding a signature, found in
// /AcroForm /Fields or among the annotations of `pages`, or the permissions of a certifying or
// usage-rights signature. Each object is looked at once, however the tree repeats or loops.
bool CarriesSignature(QPDF& pdf, const std::vector<QPDFPageObjectHelper>& pages);

// The signatures of `pdf`, a file of `size` bytes: fields of the form and the pages' widgets,
// each object looked at once.
std::vector<PdfSignature> CollectSignatures(QPDF& pdf,
                                            const std::vector<QPDFPageObjectHelper>& pages,
                                            std::int64_t size);

// Whether the document's metadata declares PDF/A-1, which forbids transparency.
bool DeclaresPdfA1(QPDF& pdf);

// Whether qpdf, reading with repairs allowed, had to rebuild something to read on.
bool IsRepair(const QPDFExc& warning);

// A qpdf warning as a flaw a user can act on.
std::string FlawText(const QPDFExc& warning);

// The stream data of a stream decoded, unless it expands beyond a limit or cannot be decoded.
enum class Decoding { kDecoded, kTooLarge, kUndecodable };
struct DecodedStream {
  std::string bytes;  // empty unless kDecoded
  Decoding outcome = Decoding::kDecoded;
};
DecodedStream DecodeWithin(QPDFObjectHandle& stream, std::size_t maxBytes);

}  // namespace sealmaker::document
