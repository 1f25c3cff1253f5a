// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/dss_update.h"

#include <qpdf/QPDF.hh>

#include <QFile>

#include <algorithm>

#include "document/appendable_pdf.h"
#include "document/pdf_checks.h"

namespace sealmaker::document {
namespace {

QByteArray Decoded(QPDFObjectHandle stream) {
  if (!stream.isStream()) return {};
  const DecodedStream decoded = DecodeWithin(stream, kMaxDssEntryBytes);
  if (decoded.outcome != Decoding::kDecoded) return {};
  return QByteArray::fromStdString(decoded.bytes);
}

// The /DSS array `key` with a stream for each of `added` it does not hold yet; what it held
// stays, by reference.
QPDFObjectHandle Merged(QPDF& pdf, QPDFObjectHandle dss, const char* key,
                        const QList<QByteArray>& added) {
  std::vector<QPDFObjectHandle> items;
  QList<QByteArray> held;
  QPDFObjectHandle old = dss.isDictionary() ? dss.getKey(key) : QPDFObjectHandle::newNull();
  if (old.isArray()) {
    for (QPDFObjectHandle item : old.getArrayAsVector()) {
      items.push_back(item);
      held << Decoded(item);
    }
  }
  for (const QByteArray& der : added) {
    if (held.contains(der)) continue;
    held << der;
    // Stored as it is: DER does not compress, and a reader of the store takes it as written.
    items.push_back(pdf.newStream(der.toStdString()));
  }
  return QPDFObjectHandle::newArray(items);
}

// The catalog's /Extensions with the ESIC extension declared.
QPDFObjectHandle WithEsic(QPDFObjectHandle extensions) {
  QPDFObjectHandle declared =
      extensions.isDictionary() ? extensions.shallowCopy() : QPDFObjectHandle::newDictionary();
  if (!declared.getKey("/ESIC").isDictionary()) {
    declared.replaceKey("/ESIC",
                        QPDFObjectHandle::parse("<< /BaseVersion /1.7 /ExtensionLevel 1 >>"));
  }
  return declared;
}

QList<QByteArray> Entries(QPDFObjectHandle dss, const char* key) {
  QList<QByteArray> entries;
  QPDFObjectHandle array = dss.getKey(key);
  if (!array.isArray()) return entries;
  for (int i = 0; i < std::min(array.getArrayNItems(), kMaxDssEntries); ++i) {
    const QByteArray bytes = Decoded(array.getArrayItem(i));
    if (!bytes.isEmpty()) entries << bytes;
  }
  return entries;
}

}  // namespace

QByteArray AppendValidationData(const QByteArray& pdf, const QString& name,
                                const ValidationData& data) {
  AppendablePdf document(pdf, name);
  QPDF& qpdf = document.Pdf();
  QPDFObjectHandle root = qpdf.getRoot();
  QPDFObjectHandle old = root.getKey("/DSS");
  QPDFObjectHandle dss = old.isDictionary() ? old.shallowCopy() : QPDFObjectHandle::newDictionary();
  dss.replaceKey("/Type", QPDFObjectHandle::newName("/DSS"));
  dss.replaceKey("/Certs", Merged(qpdf, old, "/Certs", data.certificates));
  dss.replaceKey("/OCSPs", Merged(qpdf, old, "/OCSPs", data.ocspResponses));
  dss.replaceKey("/CRLs", Merged(qpdf, old, "/CRLs", data.crls));
  // The store is an object of its own, new with each update: a later update replaces the
  // catalog's reference, never an object an earlier revision wrote.
  root.replaceKey("/DSS", qpdf.makeIndirectObject(dss));
  root.replaceKey("/Extensions", WithEsic(root.getKey("/Extensions")));
  IncrementalUpdate update(qpdf, document.Base());
  update.Changed(root);
  return document.With(update.Write());
}

QList<QByteArray> SignatureValues(const QByteArray& pdf, const QString& name) {
  AppendablePdf document(pdf, name);
  std::vector<PdfSignature> signatures = document.Signatures();
  std::sort(signatures.begin(), signatures.end(), [](const PdfSignature& a, const PdfSignature& b) {
    return a.SignedEnd() < b.SignedEnd();
  });
  QList<QByteArray> values;
  for (const PdfSignature& signature : signatures)
    values << signature.value;
  return values;
}

ValidationData ReadValidationData(const QString& path) {
  ValidationData data;
  try {
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.setAttemptRecovery(false);
    pdf.processFile(QFile::encodeName(path).constData());
    QPDFObjectHandle dss = pdf.getRoot().getKey("/DSS");
    if (!dss.isDictionary()) return data;
    data.certificates = Entries(dss, "/Certs");
    data.ocspResponses = Entries(dss, "/OCSPs");
    data.crls = Entries(dss, "/CRLs");
  } catch (const std::exception&) {
    return {};  // a document qpdf cannot read vouches for no validation data
  }
  return data;
}

}  // namespace sealmaker::document
