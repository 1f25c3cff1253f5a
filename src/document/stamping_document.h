// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The state of a PdfStamper and its work on the document, inside the document library only: it
// speaks qpdf's types. Its parts are defined along their seams: reading and the limits checked
// there (stamping_document_reading.cpp), the seals drawn over the pages
// (stamping_document_overlay.cpp), the signature field whose widgets carry the seal
// (stamping_document_signature.cpp), and the document written whole or as an update appended to it
// (stamping_document_writing.cpp).

#include <qpdf/Buffer.hh>
#include <qpdf/InputSource.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <QByteArray>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTransform>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/document_error.h"
#include "document/incremental_update.h"
#include "document/page_frame.h"
#include "document/seal_pdf.h"
#include "document/signature_request.h"

class QPDFWriter;

namespace sealmaker::document {
class JoinedContent;
class UpdateEncryption;
}  // namespace sealmaker::document

namespace sealmaker::document {

// The largest coordinate of a page, in user-space units, that stamping works with: far beyond
// any paper (PDF's own recommended limit is 14,400), small enough that every number written
// stays a plain real that readers and checkers take.
inline constexpr double kLargestCoordinate = 1e6;

// Page `index` (from 0) as messages count it, from 1.
inline QString PageNumber(int index) {
  return QString::number(index + 1);
}

// What a page draws once it takes a seal: its own resources and content stream.
struct PageDrawing {
  QPDFObjectHandle resources;
  QPDFObjectHandle xObjects;  // the /XObject dictionary of `resources`
  QPDFObjectHandle contents;  // the stream that draws the page's content and its seals
  QByteArray operators;       // what `contents` holds
};

// A document read to be stamped, and what stamping has done to it so far.
struct StampingDocument {
  QByteArray bytes;  // qpdf reads from it for as long as the document lives, when not from a file
  std::shared_ptr<Buffer> buffer;  // qpdf's view of `bytes`
  std::string name;
  std::unique_ptr<QPDF> owner = std::make_unique<QPDF>();
  QPDF& pdf() { return *owner; }
  std::vector<QPDFPageObjectHelper> pages;
  std::map<int, PageDrawing> drawings;
  // A page's single content stream as a form, for each stream, resources and box it was made
  // for: pages that share their content share its form.
  std::map<std::string, QPDFObjectHandle> contentForms;
  // The joined content of each list of content streams (stamping_document_overlay.cpp), made once
  // for all the pages that list them, and the decoded bytes of all of them so far.
  std::map<std::string, std::shared_ptr<JoinedContent>> joinedContents;
  std::size_t decodedContent = 0;
  QByteArray sealContent;             // the drawing of `sealForm`
  std::vector<SealImage> sealImages;  // and its pictures
  QPDFObjectHandle sealForm;
  SealInk ink;
  SealInk sealFormInk;  // the ink `sealForm` was made with
  QStringList notes;    // what the stamper did otherwise than asked, and why
  bool softMasks = false;
  bool pdfA1 = false;
  // The document as it was read, unmended, and where its last cross-reference section starts:
  // an update is appended to it.
  std::shared_ptr<InputSource> original;
  qpdf_offset_t headerOffset = 0;  // bytes before "%PDF-", which the document's offsets skip
  qpdf_offset_t lastSection = -1;
  bool lastSectionIsTable = false;
  int originalObjects = 0;
  // The page tree's nodes (or /Kids arrays) that qpdf changed as it listed the pages.
  std::vector<QPDFObjectHandle> pageTreeChanges;
  // The document's certification: 0 none, else its DocMDP level (1 no change, 2 form filling
  // and signing, 3 those and annotations).
  int certification = 0;
  // Signing: the request, the one field whose widgets carry the seal, its value's object (written
  // as text with room for the signature) and the objects of the document it changes.
  std::optional<SignatureRequest> signing;
  QPDFObjectHandle signatureField;
  QPDFObjectHandle signatureValue;
  std::vector<QPDFObjectHandle> signingChanges;
  // A signed document is stamped by an update appended to it, which leaves the signed bytes as
  // they were: a validator then reports the change after the signature, not a broken one.
  bool signedDocument = false;
  std::vector<QPDFExc> warnings;  // taken from qpdf, not yet turned into flaws
  QStringList flaws;

  QString Name() const { return QString::fromStdString(name); }

  // Reading (stamping_document_reading.cpp).
  void Read(const std::shared_ptr<InputSource>& input, bool allowUnsigning,
            const QByteArray& password);
  void Process(const std::shared_ptr<InputSource>& input, const QByteArray& password);
  void Open(const std::shared_ptr<InputSource>& input, bool repair, const QByteArray& password);
  DocumentError Damaged(const QPDFExc& e) const;
  int CertificationLevel();
  void FindChangedPageTree();
  void CheckTrailerId();
  void TakeWarnings();
  void CheckPage(int index) const;
  QRectF MediaBox(int index);
  PageFrame Frame(int index);
  bool CountDecodedContent(std::size_t decodedBytes);

  // The seals over the pages (stamping_document_overlay.cpp).
  QPDFObjectHandle SealForm(const SealPdf& seal);
  std::optional<QPDFObjectHandle> InkState();
  QPDFObjectHandle ContentForm(int index, QPDFObjectHandle resources);
  QPDFObjectHandle JoinedStreams(int index, const std::vector<QPDFObjectHandle>& streams);
  void CountContent(int index, const std::vector<QPDFObjectHandle>& streams);
  PageDrawing& DrawingOf(int index);
  void DrawOnPage(int index, const QPDFObjectHandle& form, const QTransform& matrix,
                  const QRectF& clip);
  void CheckShown(int index);
  void CheckPlacement(int index, const QTransform& matrix) const;

  // The signature field (stamping_document_signature.cpp).
  QPDFObjectHandle SignatureField();
  void AddWidget(int index, const QPDFObjectHandle& form, const QTransform& matrix,
                 const QRectF& clip);
  void ShapeSignatureField();
  std::string SignatureText(const UpdateEncryption* encryption) const;
  void FillSignature(std::string& update, std::size_t at, qpdf_offset_t originalLength);

  // Writing (stamping_document_writing.cpp).
  UpdateBase Base();
  std::string Update();
  void CopyOriginal(const std::function<void(const char*, std::size_t)>& sink);
  void WriteTo(QPDFWriter& writer);
};

}  // namespace sealmaker::document
