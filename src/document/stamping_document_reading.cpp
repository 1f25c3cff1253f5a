// SPDX-License-Identifier: GPL-3.0-or-later
// The stamper reading its document: qpdf reads it within the document limits, damage is told
// apart from the flaws readers overlook, and pages are measured as readers show them.
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string_view>
#include <utility>

#include "document/document_limits.h"
#include "document/header_offset_input.h"
#include "document/pdf_checks.h"
#include "document/qpdf_objects.h"
#include "document/stamping_document.h"
#include "document/update_encryption.h"

namespace sealmaker::document {
namespace {

// Where "%PDF-" starts within the first 1,024 bytes of `input`, as readers look for it; -1 when
// it is not there.
qpdf_offset_t HeaderOffset(InputSource& input) {
  char head[1024];
  input.seek(0, SEEK_SET);
  const std::size_t got = input.read(head, sizeof head);
  input.seek(0, SEEK_SET);
  const std::size_t at = std::string_view(head, got).find("%PDF-");
  return at == std::string_view::npos ? -1 : static_cast<qpdf_offset_t>(at);
}

}  // namespace

void StampingDocument::Read(const std::shared_ptr<InputSource>& input, bool allowUnsigning,
                            const QByteArray& password) {
  try {
    headerOffset = HeaderOffset(*input);
    if (headerOffset < 0) throw DocumentError(DocumentErrorCode::kNoPdfHeader, {Name()});
    // The document's offsets count from its header: both the scan and qpdf read it from there.
    // An update is still appended to every byte of the file.
    const std::shared_ptr<InputSource> fromHeader =
        headerOffset == 0 ? input : std::make_shared<HeaderOffsetInput>(input, headerOffset);
    const CrossReferences sections = CheckCrossReferences(fromHeader, name, kDocumentLimits);
    const std::shared_ptr<InputSource>& mended = sections.input;
    original = input;
    lastSection = sections.lastSection;
    lastSectionIsTable = sections.lastIsTable;
    if (mended != fromHeader) {
      flaws << QStringLiteral(
          "the cross-reference table starts after whitespace where the file "
          "says it starts");
    }
    Process(mended, password);
    // Counted before the pages are listed: qpdf makes new page objects of pages listed twice
    // and of page dictionaries written in /Kids, and an update must write them as new.
    originalObjects = static_cast<int>(pdf().getObjectCount());
    for (const QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf()).getAllPages()) {
      pages.push_back(page);
    }
    if (pages.empty()) throw DocumentError(DocumentErrorCode::kNoPages, {Name()});
    FindChangedPageTree();
    signedDocument = document::CarriesSignature(pdf(), pages);
    if (!allowUnsigning && signedDocument) {
      throw SignedDocumentError(Name());
    }
    // A signed document is stamped by an update, encrypted as the document is: by a method the
    // update can be written with.
    if (signedDocument && pdf().isEncrypted()) UpdateEncryption(pdf(), Name());
    pdfA1 = DeclaresPdfA1(pdf());
    certification = CertificationLevel();
    CheckTrailerId();
  } catch (const DocumentError&) {
    throw;
  } catch (const QPDFExc& e) {
    if (e.getErrorCode() == qpdf_e_password) {
      throw PasswordError(password.isEmpty() ? DocumentErrorCode::kPasswordNeeded
                                             : DocumentErrorCode::kWrongPassword,
                          Name());
    }
    throw Damaged(e);
  } catch (const std::exception& e) {
    throw DocumentError(DocumentErrorCode::kUnreadable, {Name(), QString::fromUtf8(e.what())});
  }
  TakeWarnings();
}

// qpdf reads the document first without repairing anything. Some flaws that every reader
// takes (whitespace before the cross-reference table) count as damage then: the document is
// read again as qpdf repairs, and taken when nothing had to be rebuilt.
void StampingDocument::Process(const std::shared_ptr<InputSource>& input,
                               const QByteArray& password) {
  try {
    Open(input, false, password);
    // Objects read from now on may be streams whose /Length is missing or wrong, which
    // readers take: qpdf finds their end when it may recover. A rebuilt cross-reference table
    // still shows in its warnings, which are damage.
    pdf().setAttemptRecovery(true);
  } catch (const QPDFExc& e) {
    if (e.getErrorCode() == qpdf_e_password) throw;
    owner = std::make_unique<QPDF>();
    Open(input, true, password);
    for (const QPDFExc& warning : pdf().getWarnings()) {
      if (IsRepair(warning)) throw Damaged(e);
      warnings.push_back(warning);
    }
  }
  CheckObjectStreams(pdf(), name, kDocumentLimits);
  CheckPageCount(pdf(), name, kDocumentLimits);
}

// `password` opens an encrypted document; qpdf tries it as the user's and as the owner's. An
// empty one opens a document encrypted with an owner password only, as viewers open it.
void StampingDocument::Open(const std::shared_ptr<InputSource>& input, bool repair,
                            const QByteArray& password) {
  input->seek(0, SEEK_SET);
  pdf().setSuppressWarnings(true);
  pdf().setAttemptRecovery(repair);
  pdf().processInputSource(input, password.constData());
}

DocumentError StampingDocument::Damaged(const QPDFExc& e) const {
  const QString detail = QString::fromStdString(e.getMessageDetail());
  if (e.getObject().empty()) return DocumentError(DocumentErrorCode::kDamaged, {Name(), detail});
  return DocumentError(DocumentErrorCode::kDamagedObject,
                       {Name(), detail, QString::fromStdString(e.getObject())});
}

// The DocMDP level of a certifying signature: /Perms /DocMDP's reference to the DocMDP
// transform, whose /P is 2 when not given.
int StampingDocument::CertificationLevel() {
  // Each step looked at before the next: qpdf warns on a key asked of what is no dictionary.
  QPDFObjectHandle permissions = pdf().getRoot().getKey("/Perms");
  if (!permissions.isDictionary()) return 0;
  QPDFObjectHandle value = permissions.getKey("/DocMDP");
  if (!value.isDictionary()) return 0;
  QPDFObjectHandle references = value.getKey("/Reference");
  for (int i = 0; references.isArray() && i < references.getArrayNItems(); ++i) {
    QPDFObjectHandle reference = references.getArrayItem(i);
    if (!reference.isDictionary() ||
        !reference.getKey("/TransformMethod").isNameAndEquals("/DocMDP")) {
      continue;
    }
    QPDFObjectHandle parameters = reference.getKey("/TransformParams");
    if (!parameters.isDictionary()) return 2;
    QPDFObjectHandle level = parameters.getKey("/P");
    return level.isInteger() ? std::clamp(level.getIntValueAsInt(), 1, 3) : 2;
  }
  return 2;
}

// The nodes of the page tree whose /Kids qpdf changed as it listed the pages: a page listed a
// second time became a copy of its own, a page dictionary written in /Kids an object of its own.
// An update writes these nodes, so that its page tree refers to the page objects that take the
// widgets and the seals.
void StampingDocument::FindChangedPageTree() {
  std::vector<QPDFObjectHandle> pending{pdf().getRoot().getKey("/Pages")};
  std::set<QPDFObjGen> seen;
  while (!pending.empty()) {
    QPDFObjectHandle node = pending.back();
    pending.pop_back();
    if (!node.isDictionary() || !node.isIndirect() || !seen.insert(node.getObjGen()).second) {
      continue;
    }
    QPDFObjectHandle kids = node.getKey("/Kids");
    if (!kids.isArray()) continue;
    bool changed = false;
    for (QPDFObjectHandle& kid : kids.getArrayAsVector()) {
      if (kid.isIndirect() && kid.getObjectID() > originalObjects) changed = true;
      pending.push_back(kid);
    }
    if (changed) pageTreeChanges.push_back(kids.isIndirect() ? kids : node);
  }
}

// Readers take a document whose /ID is wrong; qpdf would warn on writing and make a new one.
void StampingDocument::CheckTrailerId() {
  QPDFObjectHandle trailer = pdf().getTrailer();
  if (!trailer.hasKey("/ID")) return;
  QPDFObjectHandle id = trailer.getKey("/ID");
  if (id.isArray() && id.getArrayNItems() == 2 && id.getArrayItem(0).isString() &&
      id.getArrayItem(1).isString()) {
    return;
  }
  flaws << QStringLiteral(
      "the trailer's /ID is not an array of two strings; the stamped "
      "document gets a new one");
  trailer.removeKey("/ID");
}

// qpdf's warnings so far, as flaws; a repair that qpdf made (when it was allowed to) is damage.
void StampingDocument::TakeWarnings() {
  for (const QPDFExc& warning : pdf().getWarnings())
    warnings.push_back(warning);
  for (const QPDFExc& warning : warnings) {
    if (IsRepair(warning)) throw Damaged(warning);
  }
  for (const QPDFExc& warning : std::exchange(warnings, {})) {
    const QString flaw = QString::fromStdString(FlawText(warning));
    if (!flaws.contains(flaw)) flaws << flaw;
  }
}

void StampingDocument::CheckPage(int index) const {
  if (index < 0 || index >= static_cast<int>(pages.size())) {
    if (pages.size() == 1) {
      throw DocumentError(DocumentErrorCode::kPageOutOfRangeOfOne, {Name(), PageNumber(index)});
    }
    throw DocumentError(DocumentErrorCode::kPageOutOfRange,
                        {Name(), PageNumber(index), QString::number(pages.size())});
  }
}

QRectF StampingDocument::MediaBox(int index) {
  const QRectF media = RectangleOf(pages[static_cast<std::size_t>(index)].getMediaBox());
  if (media.isEmpty()) {
    throw DocumentError(DocumentErrorCode::kPageWithoutSize, {Name(), PageNumber(index)});
  }
  const double largest = std::max({std::abs(media.left()), std::abs(media.right()),
                                   std::abs(media.top()), std::abs(media.bottom())});
  if (!(largest <= kLargestCoordinate)) {
    throw DocumentError(DocumentErrorCode::kPageTooLarge,
                        {Name(), PageNumber(index), QString::number(int(kLargestCoordinate))});
  }
  return media;
}

// Adds `decodedBytes` of decoded page content to what the document has taken so far; false once
// that is more than the document may take in all.
bool StampingDocument::CountDecodedContent(std::size_t decodedBytes) {
  decodedContent += decodedBytes;
  return decodedContent <= kDocumentLimits.documentContentBytes;
}

PageFrame StampingDocument::Frame(int index) {
  CheckPage(index);
  QPDFPageObjectHelper& page = pages[static_cast<std::size_t>(index)];
  const QRectF media = MediaBox(index);
  const QRectF crop = RectangleOf(page.getCropBox());
  // Readers show the crop box as far as it lies within the media box.
  const QRectF shown = crop.isEmpty() ? media : crop.intersected(media);
  QPDFObjectHandle rotate = page.getAttribute("/Rotate", false);
  QPDFObjectHandle userUnit = page.getAttribute("/UserUnit", false);
  const double unit = userUnit.isNumber() ? userUnit.getNumericValue() : 1.0;
  return PageFrame(shown.isEmpty() ? media : shown,
                   rotate.isInteger() ? rotate.getIntValueAsInt() : 0,
                   std::isfinite(unit) && unit > 0 ? unit : 1.0);
}

}  // namespace sealmaker::document
