// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The document security store (/DSS): the validation data an update adds after the signatures
// so that they stay checkable for years, and what a document holds of it.

#include <QByteArray>
#include <QList>
#include <QString>

namespace sealmaker::document {

// DER certificates, OCSP responses and CRLs.
struct ValidationData {
  QList<QByteArray> certificates;
  QList<QByteArray> ocspResponses;
  QList<QByteArray> crls;
};

// `pdf` (named `name` in messages) with an update appended whose catalog holds a /DSS of
// `data` and declares the ESIC extension (/Extensions << /ESIC << /BaseVersion /1.7
// /ExtensionLevel 1 >> >>) that PAdES validation data comes under. What a /DSS already holds is
// kept, and data it holds already is not added twice. Throws DocumentError as AppendablePdf
// does.
QByteArray AppendValidationData(const QByteArray& pdf, const QString& name,
                                const ValidationData& data);

// The values (/Contents) of every signature and document timestamp of `pdf`, in the order of
// their revisions. Throws DocumentError as AppendablePdf does.
QList<QByteArray> SignatureValues(const QByteArray& pdf, const QString& name);

// What the /DSS of the catalog of the document at `path` holds, as the last revision shows it:
// at most kMaxDssEntries entries of each kind, each stream decoded within kMaxDssEntryBytes
// (what cannot be is left out). Empty when the document has no /DSS or cannot be read.
inline constexpr int kMaxDssEntries = 1000;
inline constexpr std::size_t kMaxDssEntryBytes = std::size_t{16} << 20;
ValidationData ReadValidationData(const QString& path);

}  // namespace sealmaker::document
