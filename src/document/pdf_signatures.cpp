// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/pdf_signatures.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <set>
#include <utility>

#include "document/document_file.h"
#include "document/pdf_checks.h"
#include "document/pdf_stamper.h"

namespace sealmaker::document {
namespace {

QString Text(QPDFObjectHandle value) {
  if (value.isString()) return QString::fromStdString(value.getUTF8Value());
  if (value.isName()) return QString::fromStdString(value.getName()).mid(1);
  return {};
}

// The value of `key` in `field` or the nearest of its parents that has it, as fields inherit.
QPDFObjectHandle Inherited(const QPDFObjectHandle& field, const char* key) {
  std::set<QPDFObjGen> seen;
  for (QPDFObjectHandle node = field; node.isDictionary(); node = node.getKey("/Parent")) {
    if (node.isIndirect() && !seen.insert(node.getObjGen()).second) break;
    if (node.hasKey(key)) return node.getKey(key);
  }
  return QPDFObjectHandle::newNull();
}

// The field's full name: its and its parents' /T joined by dots.
QString FullName(const QPDFObjectHandle& field) {
  QStringList parts;
  std::set<QPDFObjGen> seen;
  for (QPDFObjectHandle node = field; node.isDictionary(); node = node.getKey("/Parent")) {
    if (node.isIndirect() && !seen.insert(node.getObjGen()).second) break;
    if (node.getKey("/T").isString()) parts.prepend(Text(node.getKey("/T")));
  }
  return parts.join(QLatin1Char('.'));
}

PdfSignature SignatureOf(const QPDFObjectHandle& field, QPDFObjectHandle value, std::int64_t size) {
  PdfSignature signature;
  signature.fieldName = FullName(field);
  signature.subFilter = Text(value.getKey("/SubFilter"));
  signature.time = Text(value.getKey("/M"));
  signature.reason = Text(value.getKey("/Reason"));
  signature.location = Text(value.getKey("/Location"));
  QPDFObjectHandle contents = value.getKey("/Contents");
  if (contents.isString()) signature.value = QByteArray::fromStdString(contents.getStringValue());
  QPDFObjectHandle ranges = value.getKey("/ByteRange");
  if (ranges.isArray() && ranges.getArrayNItems() == 4) {
    bool numbers = true;
    for (int i = 0; i < 4; ++i) {
      numbers = numbers && ranges.getArrayItem(i).isInteger();
      if (numbers) signature.byteRange[i] = ranges.getArrayItem(i).getIntValue();
    }
    const auto& r = signature.byteRange;
    signature.byteRangeValid =
        numbers && r[0] == 0 && r[1] > 0 && r[2] > r[1] && r[3] >= 0 && r[2] + r[3] <= size;
  }
  return signature;
}

// The revisions' ends: after each "%%EOF" and the line end that follows it.
std::vector<std::int64_t> RevisionEnds(const QString& path) {
  const QByteArray marker = "%%EOF";
  std::set<std::int64_t> markers;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  // Pieces overlap by a marker's length less one, so that none is cut unseen.
  std::int64_t start = 0;
  QByteArray tail;
  while (!file.atEnd()) {
    const QByteArray piece = tail + file.read(1 << 16);
    for (qsizetype at = piece.indexOf(marker); at >= 0; at = piece.indexOf(marker, at + 1)) {
      markers.insert(start + at);
    }
    const qsizetype overlap = std::min<qsizetype>(piece.size(), marker.size() - 1);
    start += piece.size() - overlap;
    tail = piece.right(overlap);
  }
  std::vector<std::int64_t> ends;
  for (const std::int64_t at : markers) {
    std::int64_t end = at + marker.size();
    file.seek(end);
    for (const char ch : file.read(2)) {
      if (ch != '\r' && ch != '\n') break;
      ++end;
    }
    ends.push_back(end);
  }
  return ends;
}

}  // namespace

std::vector<PdfSignature> CollectSignatures(QPDF& pdf,
                                            const std::vector<QPDFPageObjectHelper>& pages,
                                            std::int64_t size) {
  std::vector<PdfSignature> signatures;
  std::set<QPDFObjGen> seen;
  const auto take = [&](const QPDFObjectHandle& field) {
    if (field.isIndirect() && !seen.insert(field.getObjGen()).second) return;
    QPDFObjectHandle value = Inherited(field, "/V");
    if (!Inherited(field, "/FT").isNameAndEquals("/Sig") || !value.isDictionary()) return;
    // A field and its widgets are one signature: the widgets' parent is the field.
    if (value.isIndirect() && !seen.insert(value.getObjGen()).second) return;
    signatures.push_back(SignatureOf(field, value, size));
  };
  // The form's fields, each object once however the tree repeats, and the pages' widgets.
  QPDFObjectHandle form = pdf.getRoot().getKey("/AcroForm");
  std::vector<QPDFObjectHandle> pending;
  if (form.isDictionary() && form.getKey("/Fields").isArray()) {
    pending = form.getKey("/Fields").getArrayAsVector();
  }
  std::set<QPDFObjGen> walked;
  while (!pending.empty()) {
    QPDFObjectHandle field = pending.back();
    pending.pop_back();
    if (!field.isDictionary() || (field.isIndirect() && !walked.insert(field.getObjGen()).second)) {
      continue;
    }
    take(field);
    if (field.getKey("/Kids").isArray()) {
      for (QPDFObjectHandle& kid : field.getKey("/Kids").getArrayAsVector())
        pending.push_back(kid);
    }
  }
  for (QPDFPageObjectHelper page : pages) {
    QPDFObjectHandle annotations = page.getObjectHandle().getKey("/Annots");
    if (!annotations.isArray()) continue;
    for (QPDFObjectHandle& annotation : annotations.getArrayAsVector()) {
      if (annotation.isDictionary()) take(annotation);
    }
  }
  return signatures;
}

Coverage CoverageOf(const SignedDocument& document, const PdfSignature& signature) {
  if (!signature.byteRangeValid) return Coverage::kBrokenRanges;
  const std::int64_t end = signature.SignedEnd();
  if (end == document.size) return Coverage::kWhole;
  std::set<std::int64_t> signedEnds;
  for (const PdfSignature& other : document.signatures) {
    if (other.byteRangeValid) signedEnds.insert(other.SignedEnd());
  }
  // Every revision after this one must end where a later signature's bytes end, and the last
  // one at the end of the file.
  bool reachesEnd = false;
  for (const std::int64_t revisionEnd : document.revisionEnds) {
    if (revisionEnd <= end) continue;
    if (signedEnds.count(revisionEnd) == 0) return Coverage::kLaterChanged;
    reachesEnd = reachesEnd || revisionEnd == document.size;
  }
  return reachesEnd ? Coverage::kLaterSigned : Coverage::kLaterChanged;
}

SignedDocument ReadSignatures(const QString& path, const QString& name) {
  return SignaturesOf(PdfStamper(DocumentFile{path}, name, true), path);
}

SignedDocument SignaturesOf(const PdfStamper& stamper, const QString& path) {
  SignedDocument document;
  document.size = QFileInfo(path).size();
  document.signatures = stamper.Signatures(document.size);
  if (document.signatures.empty()) return document;
  std::stable_sort(
      document.signatures.begin(), document.signatures.end(),
      [](const PdfSignature& a, const PdfSignature& b) { return a.SignedEnd() < b.SignedEnd(); });
  document.revisionEnds = RevisionEnds(path);
  return document;
}

void ReadSignedBytes(const QString& path, const PdfSignature& signature,
                     const std::function<void(QByteArrayView)>& sink) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    throw DocumentError(DocumentErrorCode::kCannotRead, {QFileInfo(path).fileName()});
  }
  for (int range = 0; range < 4; range += 2) {
    file.seek(signature.byteRange[range]);
    std::int64_t left = signature.byteRange[range + 1];
    while (left > 0) {
      const QByteArray piece = file.read(std::min<std::int64_t>(left, 1 << 16));
      if (piece.isEmpty()) break;
      sink(piece);
      left -= piece.size();
    }
  }
}

}  // namespace sealmaker::document
