// SPDX-License-Identifier: GPL-3.0-or-later
// Writing the stamped document: whole through qpdf, or as an incremental update appended to the
// document's own bytes, which keeps earlier signatures valid.
#include <qpdf/QPDFWriter.hh>

#include <cstdio>
#include <optional>

#include "document/stamping_document.h"
#include "document/update_encryption.h"
#include "picture/picture_error.h"

namespace sealmaker::document {

// Where an update goes: after the document's own bytes, read back from where they came from.
UpdateBase StampingDocument::Base() {
  UpdateBase base;
  original->seek(0, SEEK_END);
  base.originalLength = original->tell();
  if (base.originalLength > 0) {
    char last = 0;
    original->seek(base.originalLength - 1, SEEK_SET);
    original->read(&last, 1);
    base.endsWithLineEnd = last == '\n' || last == '\r';
  }
  base.headerOffset = headerOffset;
  base.lastSection = lastSection;
  base.lastIsTable = lastSectionIsTable;
  base.originalObjects = originalObjects;
  return base;
}

// The update that stamps the pages: each page that took a seal, with its new objects.
std::string StampingDocument::Update() {
  if (lastSection < 0) {
    throw DocumentError(DocumentErrorCode::kNoLastSection, {Name()});
  }
  const UpdateBase base = Base();
  if (signatureField.isInitialized()) ShapeSignatureField();
  IncrementalUpdate update(pdf(), base);
  std::optional<UpdateEncryption> encryption;
  if (pdf().isEncrypted()) {
    encryption.emplace(pdf(), Name());
    update.EncryptAs(*encryption);
  }
  for (QPDFObjectHandle& node : pageTreeChanges)
    update.Changed(node);
  for (auto& [index, drawing] : drawings) {
    update.Changed(pages[static_cast<std::size_t>(index)].getObjectHandle());
  }
  for (QPDFObjectHandle& changed : signingChanges)
    update.Changed(changed);
  if (signatureValue.isInitialized()) {
    update.Verbatim(signatureValue, SignatureText(encryption ? &*encryption : nullptr));
  }
  std::string written = update.Write();
  if (signatureValue.isInitialized()) {
    FillSignature(written, update.Offset(signatureValue), base.originalLength);
  }
  return written;
}

// The document's own bytes, in pieces, to `sink`.
void StampingDocument::CopyOriginal(const std::function<void(const char*, std::size_t)>& sink) {
  std::vector<char> piece(std::size_t{1} << 16);
  original->seek(0, SEEK_SET);
  for (;;) {
    const std::size_t got = original->read(piece.data(), piece.size());
    if (got == 0) break;
    sink(piece.data(), got);
  }
}

void StampingDocument::WriteTo(QPDFWriter& writer) {
  try {
    // The document's streams are copied as they are: not decoded, not compressed.
    writer.setDecodeLevel(qpdf_dl_none);
    writer.setCompressStreams(false);
    // An encrypted document stays encrypted as it was, with its passwords and permissions:
    // stamping must not hand out a copy without the protection its author chose.
    writer.setPreserveEncryption(true);
    // Soft masks are PDF 1.4.
    if (softMasks) writer.setMinimumPDFVersion("1.4");
    writer.write();
  } catch (const DocumentError&) {
    throw;
  } catch (const QPDFExc& e) {
    throw Damaged(e);
  } catch (const picture::PictureError&) {
    throw;
  } catch (const std::exception& e) {
    throw DocumentError(DocumentErrorCode::kCannotWrite, {Name(), QString::fromUtf8(e.what())});
  }
  TakeWarnings();
}

}  // namespace sealmaker::document
