#pragma once

#include <QByteArray>
#include <QPointF>
#include <QString>
#include <memory>
#include <stdexcept>

#include "document/page_frame.h"
#include "document/seal_pdf.h"

namespace sealmaker::document {

// A document that cannot be stamped, or a place on it that a seal cannot take.
class DocumentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// The document carries a digital signature that stamping would invalidate.
class SignedDocumentError : public DocumentError {
 public:
  using DocumentError::DocumentError;
};

// Puts seals on the pages of a PDF document as vector drawing and writes the new document.
// Each seal becomes one form XObject of its operators, its soft masks in its own resources; each
// page it goes on draws it from one more content stream at the end, the page's own content
// wrapped in q/Q before it, so the page's own state cannot move or clip the seal. Nothing else of
// the document changes: its pages, text, links and form fields stay as they were.
class PdfStamper {
 public:
  // Reads the document `pdf`, named `name` in messages. Throws DocumentError when it is not a
  // PDF or is damaged (one that a reader could only show by repairing it), when it is encrypted,
  // and SignedDocumentError when it carries a signature unless `allowUnsigning`.
  PdfStamper(const QByteArray& pdf, const QString& name, bool allowUnsigning);
  ~PdfStamper();
  PdfStamper(const PdfStamper&) = delete;
  PdfStamper& operator=(const PdfStamper&) = delete;

  int PageCount() const;
  // Page `index` (from 0) as shown. Throws DocumentError for an index out of range.
  PageFrame Frame(int index) const;

  // The seal on page `index`, its centre `centreMm` from the shown page's top-left corner. Throws
  // DocumentError for a page out of range or a centre off the page.
  void PlaceSeal(const SealPdf& seal, int index, const QPointF& centreMm);
  // The cross-page seal over the pages `first` to `last` (from 0, inclusive): the seal cut into
  // as many equal vertical strips as there are pages, strip i on the i-th page of the range, its
  // right edge on the page's right edge, the seal's centre `centreYMm` below the page's top.
  // Throws DocumentError for a range out of order or outside the document, or a height off a
  // page of the range.
  void PlaceCrossPageSeal(const SealPdf& seal, int first, int last, double centreYMm);

  // The stamped document. Throws DocumentError when the document turns out damaged on the way.
  QByteArray Write();

 private:
  struct Document;
  std::unique_ptr<Document> document_;
};

}  // namespace sealmaker::document
