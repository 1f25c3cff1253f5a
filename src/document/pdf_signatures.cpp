// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/pdf_signatures.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <climits>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "document/document_file.h"
#include "document/document_limits.h"
#include "document/pdf_checks.h"
#include "document/pdf_stamper.h"
#include "document/qpdf_objects.h"

namespace sealmaker::document {
namespace {

// A field of the form met on the way down its tree, with what it inherits: its type and value
// are its own or its nearest ancestor's, and its name is its parent's and its own /T.
struct FieldNode {
  static constexpr std::size_t kTop = SIZE_MAX;
  std::size_t parent = kTop;  // index among the nodes
  QString partialName;        // its own /T, when it has one
  bool named = false;
  QPDFObjectHandle type = QPDFObjectHandle::newNull();   // /FT
  QPDFObjectHandle value = QPDFObjectHandle::newNull();  // /V
  std::size_t valueFrom = kTop;                          // the node whose own /V this is
};

// The fields of a form, each object once, walked from the top (the form's /Fields) or up from a
// widget to the first field already met; either way each node costs its own keys only.
class FieldTree {
 public:
  std::size_t Add(QPDFObjectHandle field, std::size_t parent) {
    FieldNode node;
    node.parent = parent;
    if (parent != FieldNode::kTop) {
      node.type = nodes_[parent].type;
      node.value = nodes_[parent].value;
      node.valueFrom = nodes_[parent].valueFrom;
    }
    if (field.hasKey("/FT")) node.type = field.getKey("/FT");
    if (field.hasKey("/V")) {
      node.value = field.getKey("/V");
      node.valueFrom = nodes_.size();
    }
    if (field.getKey("/T").isString()) {
      node.partialName = TextOf(field.getKey("/T"));
      node.named = true;
    }
    nodes_.push_back(std::move(node));
    if (field.isIndirect()) index_.emplace(field.getObjGen(), nodes_.size() - 1);
    return nodes_.size() - 1;
  }

  const FieldNode& operator[](std::size_t at) const { return nodes_[at]; }

  // The node of `field`, when it was met already.
  std::optional<std::size_t> Find(const QPDFObjectHandle& field) const {
    if (!field.isIndirect()) return std::nullopt;
    const auto found = index_.find(field.getObjGen());
    if (found == index_.end()) return std::nullopt;
    return found->second;
  }

  // A widget's field, not under /Fields: its /Parent chain up to a field met already (or the
  // top, or a loop), added from there down.
  std::size_t AddWithParents(const QPDFObjectHandle& annotation) {
    std::vector<QPDFObjectHandle> chain;
    std::set<QPDFObjGen> onChain;
    std::size_t parent = FieldNode::kTop;
    for (QPDFObjectHandle node = annotation; node.isDictionary(); node = node.getKey("/Parent")) {
      if (const std::optional<std::size_t> met = Find(node)) {
        parent = *met;
        break;
      }
      if (node.isIndirect() && !onChain.insert(node.getObjGen()).second) break;
      chain.push_back(node);
    }
    for (auto node = chain.rbegin(); node != chain.rend(); ++node)
      parent = Add(*node, parent);
    return parent;
  }

  // The full name of the field at `at`: the /T of it and its ancestors joined by dots.
  QString FullName(std::size_t at) const {
    QStringList parts;
    for (; at != FieldNode::kTop; at = nodes_[at].parent) {
      if (nodes_[at].named) parts.prepend(nodes_[at].partialName);
    }
    return parts.join(QLatin1Char('.'));
  }

 private:
  std::vector<FieldNode> nodes_;
  std::map<QPDFObjGen, std::size_t> index_;
};

// Reads the four numbers of /ByteRange into `signature`; whether they are four integers.
bool ReadByteRange(QPDFObjectHandle ranges, PdfSignature& signature) {
  if (!ranges.isArray() || ranges.getArrayNItems() != 4) return false;
  for (int i = 0; i < 4; ++i) {
    if (!ranges.getArrayItem(i).isInteger()) return false;
    signature.byteRange[i] = ranges.getArrayItem(i).getIntValue();
  }
  return true;
}

// Whether the ranges start at the file's start, leave a gap, and end inside a file of `size`
// bytes. Each comparison is made so that nothing overflows, whatever the numbers.
bool RangesInFile(const std::array<std::int64_t, 4>& r, std::int64_t size) {
  return r[0] == 0 && r[1] > 0 && r[1] < size && r[2] > r[1] && r[2] <= size && r[3] >= 0 &&
         r[3] <= size - r[2];
}

[[noreturn]] void RefuseLargeValue(const QString& field, std::int64_t bytes) {
  throw DocumentError(
      DocumentErrorCode::kSignatureValueTooLarge,
      {field, QString::number(bytes), QString::number(kDocumentLimits.signatureValueBytes >> 20)});
}

PdfSignature SignatureOf(const QString& fieldName, QPDFObjectHandle value, std::int64_t size) {
  PdfSignature signature;
  signature.fieldName = fieldName;
  signature.subFilter = TextOf(value.getKey("/SubFilter"));
  signature.time = TextOf(value.getKey("/M"));
  signature.reason = TextOf(value.getKey("/Reason"));
  signature.location = TextOf(value.getKey("/Location"));
  const bool numbers = ReadByteRange(value.getKey("/ByteRange"), signature);
  signature.byteRangeValid = numbers && RangesInFile(signature.byteRange, size);
  const auto most = static_cast<std::int64_t>(kDocumentLimits.signatureValueBytes);
  // The gap holds the value as hex between "<" and ">": its length tells the value's size
  // before the value is copied out of the document.
  if (signature.byteRangeValid) {
    const std::int64_t gap = signature.byteRange[2] - signature.byteRange[1];
    if ((gap - 2) / 2 > most) RefuseLargeValue(fieldName, (gap - 2) / 2);
  }
  QPDFObjectHandle contents = value.getKey("/Contents");
  if (contents.isString()) {
    const std::string bytes = contents.getStringValue();
    if (static_cast<std::int64_t>(bytes.size()) > most) {
      RefuseLargeValue(fieldName, static_cast<std::int64_t>(bytes.size()));
    }
    signature.value = QByteArray::fromStdString(bytes);
  }
  return signature;
}

// Whether the bytes between the signature's two ranges in `file` are exactly its /Contents as
// a hex string: "<", two hex digits for each byte of the value, ">". Only the gap is read; its
// length was bounded when the signature was read.
bool GapIsValue(QFile& file, const PdfSignature& signature) {
  const std::int64_t from = signature.byteRange[1];
  const std::int64_t length = signature.byteRange[2] - from;
  if (length != 2 * static_cast<std::int64_t>(signature.value.size()) + 2) return false;
  if (!file.seek(from)) return false;
  const QByteArray gap = file.read(length);
  if (gap.size() != length || !gap.startsWith('<') || !gap.endsWith('>')) return false;
  const QByteArrayView digits = QByteArrayView(gap).sliced(1, gap.size() - 2);
  const auto isHex = [](char ch) {
    return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
  };
  // fromHex skips what is not a digit: every byte is checked to be one first.
  return std::all_of(digits.begin(), digits.end(), isHex) &&
         QByteArray::fromHex(digits.toByteArray()) == signature.value;
}

}  // namespace

std::vector<PdfSignature> CollectSignatures(QPDF& pdf,
                                            const std::vector<QPDFPageObjectHelper>& pages,
                                            std::int64_t size) {
  std::vector<PdfSignature> signatures;
  std::set<QPDFObjGen> values;    // signature dictionaries taken, when they are objects
  std::set<std::size_t> holders;  // fields whose own (direct) value was taken
  FieldTree tree;
  // One more than the limit is enough for the caller to refuse the document, and stops a form
  // of many deep signature fields from costing its depth for each.
  const auto full = [&] { return signatures.size() > kDocumentLimits.signatures; };
  const auto take = [&](std::size_t at) {
    FieldNode node = tree[at];  // a copy: qpdf's handles answer only when not const
    if (!node.type.isNameAndEquals("/Sig") || !node.value.isDictionary()) return;
    // A field and its widgets are one signature: the widgets inherit the field's value.
    const bool first = node.value.isIndirect() ? values.insert(node.value.getObjGen()).second
                                               : holders.insert(node.valueFrom).second;
    if (!first) return;
    signatures.push_back(SignatureOf(tree.FullName(at), node.value, size));
  };
  // The form's fields from the top down, each object once however the tree repeats.
  QPDFObjectHandle form = pdf.getRoot().getKey("/AcroForm");
  std::vector<std::pair<QPDFObjectHandle, std::size_t>> pending;
  if (form.isDictionary() && form.getKey("/Fields").isArray()) {
    for (QPDFObjectHandle& field : form.getKey("/Fields").getArrayAsVector())
      pending.emplace_back(field, FieldNode::kTop);
  }
  while (!pending.empty() && !full()) {
    auto [field, parent] = pending.back();
    pending.pop_back();
    if (!field.isDictionary() || tree.Find(field)) continue;
    const std::size_t at = tree.Add(field, parent);
    take(at);
    if (field.getKey("/Kids").isArray()) {
      for (QPDFObjectHandle& kid : field.getKey("/Kids").getArrayAsVector())
        pending.emplace_back(kid, at);
    }
  }
  // The pages' widgets, which readers show as signatures whether or not the form lists them.
  for (QPDFPageObjectHelper page : pages) {
    QPDFObjectHandle annotations = page.getObjectHandle().getKey("/Annots");
    if (!annotations.isArray()) continue;
    for (QPDFObjectHandle& annotation : annotations.getArrayAsVector()) {
      if (full()) return signatures;
      if (!annotation.isDictionary() || tree.Find(annotation)) continue;
      take(tree.AddWithParents(annotation));
    }
  }
  return signatures;
}

// For a size of 3000 and revisions ending at 1000, 2000 and 3000, a signature ending at 1000 is
// kLaterSigned only if others end at both 2000 and 3000. Without the one at 2000 it is
// kLaterChanged.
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
    // Revisions up to this signature's end lie within its signed bytes.
    if (revisionEnd <= end) continue;
    if (signedEnds.count(revisionEnd) == 0) return Coverage::kLaterChanged;
    reachesEnd = reachesEnd || revisionEnd == document.size;
  }
  // Bytes after the last revision's end leave `reachesEnd` false, so they count as a change.
  return reachesEnd ? Coverage::kLaterSigned : Coverage::kLaterChanged;
}

SignedDocument ReadSignatures(const QString& path, const QString& name) {
  // `true` lets the stamper open a signed document, which it otherwise refuses with
  // SignedDocumentError.
  return SignaturesOf(PdfStamper(DocumentFile{path}, name, true), path);
}

SignedDocument SignaturesOf(const PdfStamper& stamper, const QString& path) {
  SignedDocument document;
  document.size = QFileInfo(path).size();
  document.signatures = stamper.Signatures(document.size);
  // Read for an unsigned document too: an earlier revision may have held the signatures that a
  // later one stripped.
  document.revisions = ReadRevisions(path);
  for (const PdfRevision& revision : document.revisions.revisions) {
    document.revisionEnds.push_back(revision.end);
  }
  if (document.signatures.empty()) return document;
  std::stable_sort(
      document.signatures.begin(), document.signatures.end(),
      [](const PdfSignature& a, const PdfSignature& b) { return a.SignedEnd() < b.SignedEnd(); });
  if (document.signatures.size() > kDocumentLimits.signatures) {
    throw DocumentError(DocumentErrorCode::kTooManySignatures,
                        {QFileInfo(path).fileName(), QString::number(kDocumentLimits.signatures)});
  }
  std::map<std::int64_t, int> revisionAt;  // revision numbers by their ends
  for (const PdfRevision& revision : document.revisions.revisions) {
    revisionAt.emplace(revision.end, revision.number);
  }
  QFile file(path);
  const bool readable = file.open(QIODevice::ReadOnly);
  for (PdfSignature& signature : document.signatures) {
    signature.byteRangeValid = signature.byteRangeValid && readable && GapIsValue(file, signature);
    const auto found = revisionAt.find(signature.SignedEnd());
    if (signature.byteRangeValid && found != revisionAt.end()) signature.revision = found->second;
  }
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
