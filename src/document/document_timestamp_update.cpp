// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/document_timestamp_update.h"

#include <set>

#include "document/appendable_pdf.h"
#include "document/document_error.h"
#include "document/revision_state.h"

namespace sealmaker::document {
namespace {

// The byte ranges before they are known: four numbers of ten digits, the width TenDigits gives
// any offset of a document below 10 GB.
constexpr char kRangesPlaceholder[] = "[0 0000000000 0000000000 0000000000]";

// "DocumentTimestamp1", or the first number no field of the form takes.
std::string FreeFieldName(QPDFObjectHandle fields) {
  std::set<QString> taken;
  if (fields.isArray()) {
    for (const QPDFObjectHandle& field : fields.getArrayAsVector())
      taken.insert(FullFieldName(field));
  }
  for (int number = 1;; ++number) {
    const QString name = QStringLiteral("DocumentTimestamp%1").arg(number);
    if (taken.count(name) == 0) return name.toStdString();
  }
}

// The field's widget goes on the page's annotations; an array of the page is changed with it.
void AddToPage(QPDFObjectHandle page, const QPDFObjectHandle& widget, IncrementalUpdate& update) {
  QPDFObjectHandle annotations = page.getKey("/Annots");
  if (!annotations.isArray()) {
    annotations = QPDFObjectHandle::newArray();
    page.replaceKey("/Annots", annotations);
  }
  annotations.appendItem(widget);
  update.Changed(annotations.isIndirect() ? annotations : page);
}

// The form gains the field; a form without fields is made.
void AddToForm(QPDFObjectHandle root, const QPDFObjectHandle& field, IncrementalUpdate& update) {
  QPDFObjectHandle form = root.getKey("/AcroForm");
  if (!form.isDictionary()) {
    form = QPDFObjectHandle::newDictionary();
    root.replaceKey("/AcroForm", form);
  }
  QPDFObjectHandle fields = form.getKey("/Fields");
  if (!fields.isArray()) {
    fields = QPDFObjectHandle::newArray();
    form.replaceKey("/Fields", fields);
  }
  fields.appendItem(field);
  // Signatures exist, and the document is to be appended to only (PDF's SignaturesExist and
  // AppendOnly).
  if (!form.getKey("/SigFlags").isInteger())
    form.replaceKey("/SigFlags", QPDFObjectHandle::newInteger(3));
  update.Changed(fields.isIndirect() ? fields : form.isIndirect() ? form : root);
}

}  // namespace

QByteArray AppendDocumentTimestamp(const QByteArray& pdf, const QString& name, qsizetype roomBytes,
                                   const TimestampMaker& stamp) {
  AppendablePdf document(pdf, name);
  QPDF& qpdf = document.Pdf();
  IncrementalUpdate update(qpdf, document.Base());
  QPDFObjectHandle root = qpdf.getRoot();
  QPDFObjectHandle value = qpdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
  update.Verbatim(value, std::string("<< /Type /DocTimeStamp /Filter /Adobe.PPKLite "
                                     "/SubFilter /ETSI.RFC3161 /ByteRange ") +
                             kRangesPlaceholder + " /Contents <" +
                             std::string(static_cast<std::size_t>(roomBytes) * 2, '0') + "> >>");
  QPDFObjectHandle page = document.Pages().front().getObjectHandle();
  // A widget of no size, as a timestamp has nothing to show; printed (PDF/A asks it of every
  // widget) and locked: annotation flags 4 + 128.
  QPDFObjectHandle field = qpdf.makeIndirectObject(QPDFObjectHandle::parse(
      "<< /FT /Sig /Type /Annot /Subtype /Widget /Rect [0 0 0 0] /F 132 >>"));
  field.replaceKey("/T", QPDFObjectHandle::newUnicodeString(
                             FreeFieldName(root.getKey("/AcroForm").getKey("/Fields"))));
  field.replaceKey("/V", value);
  field.replaceKey("/P", page);
  AddToPage(page, field, update);
  AddToForm(root, field, update);
  std::string bytes = update.Write();

  // The byte ranges around the token's hexadecimal string, then the token over them.
  const std::size_t at = update.Offset(value);
  const std::size_t contents = bytes.find("/Contents <", at) + 10;
  const std::size_t contentsEnd = bytes.find('>', contents) + 1;
  const qpdf_offset_t before = document.Base().originalLength;
  const qpdf_offset_t gap = before + static_cast<qpdf_offset_t>(contents);
  const qpdf_offset_t after = before + static_cast<qpdf_offset_t>(contentsEnd);
  const qpdf_offset_t total = before + static_cast<qpdf_offset_t>(bytes.size());
  const std::string ranges =
      "[0 " + TenDigits(gap) + ' ' + TenDigits(after) + ' ' + TenDigits(total - after) + ']';
  if (ranges.size() != sizeof kRangesPlaceholder - 1) {
    throw DocumentError(DocumentErrorCode::kTooLargeToSign, {name});
  }
  bytes.replace(bytes.find(kRangesPlaceholder, at), ranges.size(), ranges);
  const QByteArray appended = QByteArray::fromStdString(bytes);
  const QByteArray token = stamp(pdf + appended.left(static_cast<qsizetype>(contents)) +
                                 appended.mid(static_cast<qsizetype>(contentsEnd)));
  const QByteArray hex = token.toHex().toUpper();
  if (hex.size() > roomBytes * 2) throw DocumentError(DocumentErrorCode::kSignatureBeyondRoom);
  bytes.replace(contents + 1, static_cast<std::size_t>(hex.size()), hex.toStdString());
  return pdf + QByteArray::fromStdString(bytes);
}

}  // namespace sealmaker::document
