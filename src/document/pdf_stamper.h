// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "document/document_error.h"
#include "document/page_frame.h"
#include "document/pdf_signature.h"
#include "document/seal_pdf.h"
#include "document/signature_request.h"

namespace sealmaker::document {

struct StampingDocument;  // the document and the stamper's work on it (stamping_document.h)

// The edge of the pages a cross-page seal is cut along.
enum class CrossPageEdge { kRight, kLeft, kTop, kBottom };

// A document read from its file as it is needed, not held in memory whole.
struct DocumentFile {
  QString path;
};

// Puts seals on the pages of a PDF document as vector drawing and writes the new document.
// Each seal becomes one form XObject of its operators, its soft masks in its own resources,
// shared by every page it goes on. A page that takes a seal gets content and resources of its
// own: its former content becomes a form XObject that the new content draws first, so nothing
// in it (an unbalanced Q, a transformation left open, an operator that makes a reader give up)
// can hide or move the seal; the resources it shares with other pages stay as they were. A
// tagged page, whose structure points into its own content stream, keeps that stream wrapped in
// q/Q instead. Nothing else of the document changes: its text, links and form fields stay.
class PdfStamper {
 public:
  // Reads the document `pdf`, named `name` in messages. Throws DocumentError when it is not a
  // PDF or is damaged (one that a reader could only show by repairing it), or expands beyond
  // kDocumentLimits; SignedDocumentError when it carries a signature unless `allowUnsigning`.
  // An encrypted document is read as viewers read it: one encrypted with an owner password only
  // opens without one, one that needs a password opens with `password` (its user or owner
  // password), else PasswordError. The stamped document keeps the encryption; an update appended
  // to it is encrypted as the document is. Flaws that readers overlook are no refusal: Flaws()
  // lists them.
  PdfStamper(const QByteArray& pdf, const QString& name, bool allowUnsigning,
             const QByteArray& password = QByteArray());
  // The same for the document in `file`, which must stay unchanged while the stamper lives.
  PdfStamper(const DocumentFile& file, const QString& name, bool allowUnsigning,
             const QByteArray& password = QByteArray());
  ~PdfStamper();
  PdfStamper(const PdfStamper&) = delete;
  PdfStamper& operator=(const PdfStamper&) = delete;

  int PageCount() const;
  // Page `index` (from 0) as shown. Throws DocumentError for an index out of range.
  PageFrame Frame(int index) const;

  // The seal on page `index`, its centre `centreMm` from the shown page's top-left corner. Throws
  // DocumentError for a page out of range or a centre off the page.
  // How the seals placed from now on lie on the page: multiplied by default, as ink does.
  void SetInk(const SealInk& ink);
  // What the stamper did otherwise than asked, and why (a PDF/A-1 document's seal not blended).
  QStringList Notes() const;
  void PlaceSeal(const SealPdf& seal, int index, const QPointF& centreMm);
  // The cross-page seal over the pages `first` to `last` (from 0, inclusive): the seal cut into
  // as many equal vertical strips as there are pages, strip i on the i-th page of the range, its
  // right edge on the page's right edge, the seal's centre `centreYMm` below the page's top.
  // Throws DocumentError for a range out of order or outside the document, or a height off a
  // page of the range.
  void PlaceCrossPageSeal(const SealPdf& seal, int first, int last, double centreYMm);
  // The cross-page seal along `edge`: a stack of the pages fanned out towards that edge shows a
  // strip of each, the first page the strip farthest from the edge. Along the right edge as
  // PlaceCrossPageSeal places it; along the left edge its mirror image, the seal's rightmost strip
  // on the first page, each strip's left side on its page's left edge. Along the top and bottom
  // edges the seal is cut into horizontal strips: along the top the first page takes the bottom
  // strip, each strip's top on its page's top edge; along the bottom the first page takes the top
  // strip, each strip's bottom on its page's bottom edge. `alongMm` is the seal's centre from the
  // page's top along the left and right edges, from its left along the top and bottom. Throws
  // DocumentError as PlaceCrossPageSeal does, or for a place off a page of the range.
  void PlaceCrossPageSealAlong(const SealPdf& seal, int first, int last, CrossPageEdge edge,
                               double alongMm);

  // The stamped document. Throws DocumentError when the document turns out damaged on the way.
  QByteArray Write();
  // The stamped document written to `output` as one step, without making it in memory first.
  // Throws DocumentError as Write() does and picture::PictureError when the file cannot be
  // written; either leaves `output` as it was.
  void Write(const QString& output);

  // From now on the seals placed are the appearance of one signature field, a widget on each page
  // they go on, and the document is written as an update signed as `request` says; nothing is
  // drawn into the pages' content. Throws DocumentError when the document's certification
  // allows no change at all, or when it is encrypted with permissions that allow no annotations
  // or by a method the update cannot be written with.
  void Sign(SignatureRequest request);

  // The flaws found so far that readers overlook, each in words a user can act on.
  QStringList Flaws() const;
  // Whether the document carries a digital signature (read when unsigning was allowed).
  bool CarriesSignature() const;
  // The document's signatures, a document of `size` bytes, wherever a reader finds them.
  std::vector<PdfSignature> Signatures(std::int64_t size) const;

 private:
  std::unique_ptr<StampingDocument> document_;
};

}  // namespace sealmaker::document
