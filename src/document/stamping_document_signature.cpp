// SPDX-License-Identifier: GPL-3.0-or-later
// The signature whose appearance is the seal: its field, a widget for each placement, and the
// signature dictionary filled in once the update's bytes are known.
#include <QDateTime>
#include <cstring>
#include <set>

#include "document/qpdf_objects.h"
#include "document/sha256_hash.h"
#include "document/stamping_document.h"
#include "document/update_encryption.h"
#include "gfx/pdf_operators.h"

namespace sealmaker::document {
namespace {

// "Seal1", or the first of "Seal2", "Seal3", ... that no field of the form is called yet.
std::string FreeFieldName(QPDFObjectHandle fields) {
  std::set<std::string> taken;
  for (int i = 0; i < fields.getArrayNItems(); ++i) {
    QPDFObjectHandle title = fields.getArrayItem(i).getKey("/T");
    if (title.isString()) taken.insert(title.getUTF8Value());
  }
  for (int n = 1;; ++n) {
    std::string candidate = "Seal" + std::to_string(n);
    if (taken.count(candidate) == 0) return candidate;
  }
}

QRectF BoxOf(QPDFObjectHandle form) {
  return RectangleOf(form.getDict().getKey("/BBox"));
}

std::string MatrixArray(const QTransform& matrix) {
  QByteArray operators = PlacementOperator(matrix);  // "a b c d e f cm\n"
  operators.chop(4);
  return ('[' + operators + ']').toStdString();
}

constexpr char kByteRangePlaceholder[] = "[0 0000000000 0000000000 0000000000]";

}  // namespace

// The signature field, made with the first widget: listed in the form's /Fields, its value the
// signature dictionary written later.
QPDFObjectHandle StampingDocument::SignatureField() {
  if (signatureField.isInitialized()) return signatureField;
  QPDFObjectHandle root = pdf().getRoot();
  QPDFObjectHandle form = root.getKey("/AcroForm");
  if (!form.isDictionary()) {
    form = QPDFObjectHandle::newDictionary();
    root.replaceKey("/AcroForm", form);
  }
  // The object that holds the form changes with it.
  signingChanges.push_back(form.isIndirect() ? form : root);
  QPDFObjectHandle fields = form.getKey("/Fields");
  if (!fields.isArray()) {
    fields = QPDFObjectHandle::newArray();
    form.replaceKey("/Fields", fields);
  }
  if (fields.isIndirect()) signingChanges.push_back(fields);
  form.replaceKey("/SigFlags", QPDFObjectHandle::newInteger(3));
  // A form that asks readers to make its fields' appearances has Poppler make the signature
  // widget's as well, an empty one in place of the seal: the signed revision takes the request
  // back, and the widgets show the appearances they carry.
  if (QPDFObjectHandle need = form.getKey("/NeedAppearances");
      need.isBool() && need.getBoolValue()) {
    form.removeKey("/NeedAppearances");
  }
  // A stand-in until the update is written: a null would drop the key that refers to it.
  signatureValue = pdf().makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Sig >>"));
  signatureField = pdf().makeIndirectObject(QPDFObjectHandle::parse(
      "<< /FT /Sig /T " + QPDFObjectHandle::newUnicodeString(FreeFieldName(fields)).unparse() +
      " /Kids [] >>"));
  signatureField.replaceKey("/V", signatureValue);
  fields.appendItem(signatureField);
  return signatureField;
}

// The seal as a widget of the signature field on page `index`: its appearance draws `form`
// (clipped to `clip` when not empty) through `matrix`, over the rectangle it covers.
void StampingDocument::AddWidget(int index, const QPDFObjectHandle& form, const QTransform& matrix,
                                 const QRectF& clip) {
  if (certification == 1) {
    throw DocumentError(DocumentErrorCode::kCertifiedNoWidget, {Name()});
  }
  QPDFObjectHandle field = SignatureField();
  const QRectF drawn = clip.isEmpty() ? BoxOf(form) : clip;
  QByteArray operators = "q\n";
  if (!clip.isEmpty()) {
    operators += gfx::pdf::Rectangle(clip.x(), clip.y(), clip.width(), clip.height()) + "W n\n";
  }
  operators += "/Seal Do\nQ\n";
  QPDFObjectHandle appearance = NewForm(pdf(), operators, drawn, "");
  appearance.getDict().replaceKey("/Matrix", QPDFObjectHandle::parse(MatrixArray(matrix)));
  QPDFObjectHandle resources = QPDFObjectHandle::parse("<< /XObject << >> >>");
  resources.getKey("/XObject").replaceKey("/Seal", form);
  appearance.getDict().replaceKey("/Resources", resources);
  const QRectF onPage = matrix.mapRect(drawn);
  QPDFObjectHandle page = pages[static_cast<std::size_t>(index)].getObjectHandle();
  QPDFObjectHandle widget = pdf().makeIndirectObject(QPDFObjectHandle::parse(
      "<< /Type /Annot /Subtype /Widget /F 4 /Rect " + BoxArray(onPage) + " >>"));
  widget.replaceKey("/P", page);
  widget.replaceKey("/Parent", field);
  QPDFObjectHandle states = QPDFObjectHandle::newDictionary();
  states.replaceKey("/N", appearance);
  widget.replaceKey("/AP", states);
  field.getKey("/Kids").appendItem(widget);
  QPDFObjectHandle annotations = page.getKey("/Annots");
  if (!annotations.isArray()) {
    annotations = QPDFObjectHandle::newArray();
    page.replaceKey("/Annots", annotations);
  }
  annotations.appendItem(widget);
  signingChanges.push_back(page);
  if (annotations.isIndirect()) signingChanges.push_back(annotations);
}

// A field of one widget is merged with it, as signers write it and as Poppler, which takes a
// widget that names its parent for a field of its own, finds its value. With more widgets
// (the cross-page seal's strips) each widget also names the value, which it would inherit.
void StampingDocument::ShapeSignatureField() {
  QPDFObjectHandle kids = signatureField.getKey("/Kids");
  if (kids.getArrayNItems() != 1) {
    for (QPDFObjectHandle& widget : kids.getArrayAsVector()) {
      widget.replaceKey("/V", signatureValue);
    }
    return;
  }
  QPDFObjectHandle widget = kids.getArrayItem(0);
  for (const std::string& key : widget.getKeys()) {
    if (key != "/Parent") signatureField.replaceKey(key, widget.getKey(key));
  }
  signatureField.removeKey("/Kids");
  QPDFObjectHandle annotations = widget.getKey("/P").getKey("/Annots");
  for (int i = 0; i < annotations.getArrayNItems(); ++i) {
    if (annotations.getArrayItem(i).getObjGen() == widget.getObjGen()) {
      annotations.setArrayItem(i, signatureField);
    }
  }
}

// The signature dictionary as written, with room for the byte ranges and the signature. In an
// encrypted document its strings are encrypted, all but /Contents, which readers take as it
// stands (the signature's value is never encrypted).
std::string StampingDocument::SignatureText(const UpdateEncryption* encryption) const {
  const SignatureRequest& request = *signing;
  const QPDFObjGen value = signatureValue.getObjGen();
  const auto text = [encryption, value](const QString& plain) {
    QPDFObjectHandle string = QPDFObjectHandle::newUnicodeString(plain.toStdString());
    return encryption == nullptr ? string.unparse()
                                 : encryption->String(string.getStringValue(), value);
  };
  const QDateTime time = request.time.toUTC();
  std::string dictionary =
      "<< /Type /Sig /Filter /Adobe.PPKLite /SubFilter /ETSI.CAdES.detached "
      "/ByteRange " +
      std::string(kByteRangePlaceholder) + " /Contents <" +
      std::string(static_cast<std::size_t>(request.reserveBytes) * 2, '0') + "> /M " +
      text(time.toString(QStringLiteral("'D:'yyyyMMddHHmmss'Z'")));
  if (!request.reason.isEmpty()) dictionary += " /Reason " + text(request.reason);
  if (!request.location.isEmpty()) dictionary += " /Location " + text(request.location);
  if (!request.contact.isEmpty()) dictionary += " /ContactInfo " + text(request.contact);
  return dictionary + " >>";
}

// Fills in the signature of `update`, whose signature dictionary starts at `at`: the byte
// ranges around its /Contents, their digest over the document's bytes and the update's, and
// the signature made of it.
void StampingDocument::FillSignature(std::string& update, std::size_t at,
                                     qpdf_offset_t originalLength) {
  const std::size_t contents = update.find("/Contents <", at) + 10;
  const std::size_t contentsEnd = update.find('>', contents) + 1;
  const std::size_t ranges = update.find(kByteRangePlaceholder, at);
  const qpdf_offset_t total = originalLength + static_cast<qpdf_offset_t>(update.size());
  const qpdf_offset_t gap = originalLength + static_cast<qpdf_offset_t>(contents);
  const qpdf_offset_t after = originalLength + static_cast<qpdf_offset_t>(contentsEnd);
  const std::string filled =
      "[0 " + TenDigits(gap) + ' ' + TenDigits(after) + ' ' + TenDigits(total - after) + ']';
  if (filled.size() != std::strlen(kByteRangePlaceholder)) {
    throw DocumentError(DocumentErrorCode::kTooLargeToSign, {Name()});
  }
  update.replace(ranges, filled.size(), filled);
  Sha256Hash hash;
  CopyOriginal([&hash](const char* data, std::size_t size) { hash.Add(data, size); });
  hash.Add(update.data(), contents);
  hash.Add(update.data() + contentsEnd, update.size() - contentsEnd);
  const QByteArray value = signing->sign(hash.Result());
  const QByteArray hex = value.toHex().toUpper();
  if (hex.size() > static_cast<qsizetype>(contentsEnd - contents - 2)) {
    throw DocumentError(DocumentErrorCode::kSignatureBeyondRoom);
  }
  update.replace(contents + 1, static_cast<std::size_t>(hex.size()), hex.toStdString());
}

}  // namespace sealmaker::document
