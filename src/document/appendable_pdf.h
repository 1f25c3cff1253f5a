// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A finished document in memory, read so that an update can be appended to it: what signing for
// the long term appends after a signature (validation data, a document timestamp). Inside the
// document library only: this speaks qpdf's types.

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <QByteArray>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "document/incremental_update.h"
#include "document/pdf_signature.h"

namespace sealmaker::document {

class AppendablePdf {
 public:
  // Reads `bytes`, named `name` in messages, within kDocumentLimits. Throws DocumentError when it
  // is not a PDF, is damaged (qpdf would have to repair it), is encrypted (an update's plain
  // objects would read as encrypted ones), or its last cross-reference section cannot be found.
  AppendablePdf(const QByteArray& bytes, const QString& name);
  AppendablePdf(const AppendablePdf&) = delete;
  AppendablePdf& operator=(const AppendablePdf&) = delete;

  QPDF& Pdf() { return pdf_; }
  const UpdateBase& Base() const { return base_; }
  const std::vector<QPDFPageObjectHelper>& Pages() const { return pages_; }
  // The document's signatures and document timestamps, wherever a reader finds them.
  std::vector<PdfSignature> Signatures();
  // The document with `update` appended.
  QByteArray With(const std::string& update) const;
  const QString& Name() const { return name_; }

 private:
  QByteArray bytes_;
  QString name_;
  std::unique_ptr<Buffer> buffer_;
  QPDF pdf_;
  UpdateBase base_;
  std::vector<QPDFPageObjectHelper> pages_;
};

}  // namespace sealmaker::document
