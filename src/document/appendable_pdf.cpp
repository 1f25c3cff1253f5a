// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/appendable_pdf.h"

#include <qpdf/BufferInputSource.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include "document/document_error.h"
#include "document/pdf_checks.h"

namespace sealmaker::document {

// Reads a finished document once, in the constructor, and keeps what later appends need. The order
// matters: the header is looked for first, the cross-references are checked before qpdf parses
// anything, and the pages are collected only after the object-stream and page-count checks have
// passed. qpdf reads through a view of bytes_, so bytes_ must stay unmodified and must outlive
// pdf_; the member order in the class sees to that, because pdf_ is destroyed before buffer_ and
// bytes_. Signatures() then works on the parsed document, while With() joins the kept bytes and an
// update into a new array.
AppendablePdf::AppendablePdf(const QByteArray& bytes, const QString& name)
    : bytes_(bytes), name_(name) {
  const std::string description = name.toStdString();
  // The header may follow leading bytes, but all five of its characters must lie within the first
  // 1024: one starting at offset 1019 is found, one at 1020 is not. Empty input fails here too.
  if (!bytes_.startsWith("%PDF-") && !bytes_.left(1024).contains("%PDF-")) {
    throw DocumentError(DocumentErrorCode::kNoPdfHeader, {name});
  }
  // A view of the bytes this object keeps, no copy.
  buffer_ = std::make_unique<Buffer>(reinterpret_cast<unsigned char*>(bytes_.data()),
                                     static_cast<std::size_t>(bytes_.size()));
  // Every refusal from here on leaves as a DocumentError, whichever library call raised it.
  try {
    const auto input = std::make_shared<BufferInputSource>(description, buffer_.get());
    const CrossReferences sections = CheckCrossReferences(input, description, kDocumentLimits);
    if (sections.lastSection < 0) throw DocumentError(DocumentErrorCode::kNoLastSection, {name});
    // This and the recovery setting must come before processInputSource(), which does the parsing
    // they govern.
    pdf_.setSuppressWarnings(true);
    // Damage is no ground to append to: an update over a repaired reading would be the
    // repair's, not the document's.
    pdf_.setAttemptRecovery(false);
    // Parses the source that the cross-reference check handed back, not `input` itself.
    pdf_.processInputSource(sections.input);
    if (pdf_.isEncrypted()) throw DocumentError(DocumentErrorCode::kEncryptedLongTerm, {name});
    CheckObjectStreams(pdf_, description, kDocumentLimits);
    CheckPageCount(pdf_, description, kDocumentLimits);
    pages_ = QPDFPageDocumentHelper(pdf_).getAllPages();
    if (pages_.empty()) throw DocumentError(DocumentErrorCode::kNoPages, {name});
    // An appended update begins at this offset: after a document of 1000 bytes, its first byte is
    // byte 1000.
    base_.originalLength = static_cast<qpdf_offset_t>(bytes_.size());
    base_.endsWithLineEnd = bytes_.endsWith('\n') || bytes_.endsWith('\r');
    base_.lastSection = sections.lastSection;
    base_.lastIsTable = sections.lastIsTable;
    base_.originalObjects = static_cast<int>(pdf_.getObjectCount());
  } catch (const DocumentError&) {
    // Keeps the specific code of the refusals thrown above; this handler has to stand ahead of the
    // general one.
    throw;
  } catch (const QPDFExc& e) {
    // QPDFExc is itself a std::exception, so it must be caught before that. Only the message
    // detail is taken, because the document's name already fills %1.
    throw DocumentError(DocumentErrorCode::kDamaged,
                        {name, QString::fromStdString(e.getMessageDetail())});
  } catch (const std::exception& e) {
    throw DocumentError(DocumentErrorCode::kUnreadable, {name, QString::fromUtf8(e.what())});
  }
}

std::vector<PdfSignature> AppendablePdf::Signatures() {
  return CollectSignatures(pdf_, pages_, bytes_.size());
}

// Leaves this object as it was, so calls do not build on each other: With(a) followed by With(b)
// gives the original plus b, without a. To append to a result, read it into a new AppendablePdf.
QByteArray AppendablePdf::With(const std::string& update) const {
  return bytes_ + QByteArray::fromStdString(update);
}

}  // namespace sealmaker::document
