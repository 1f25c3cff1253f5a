// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

namespace sealmaker::document {

// How a revision lists its objects.
enum class CrossReferenceKind {
  kTable,   // an "xref" table and its trailer
  kStream,  // a cross-reference stream (/Type /XRef)
  kHybrid,  // a table whose trailer names a stream as well (/XRefStm), for readers of both
};

// One revision of a document: the original or an incremental update appended to it.
struct PdfRevision {
  int number = 0;          // 1 = the original, counted in file order
  std::int64_t start = 0;  // its first byte: 0, or where the revision before it ends
  // Just past its last byte: after the "%%EOF" that follows its "startxref" and that line's end
  // (up to two CR/LF bytes, as signers end a revision); without "%%EOF", after the end of the
  // "startxref N" number line; without "startxref", after the section itself.
  std::int64_t end = 0;
  std::int64_t section = 0;  // where its cross-reference section starts ("xref" or "N G obj")
  CrossReferenceKind kind = CrossReferenceKind::kTable;
  std::int64_t streamSection = -1;  // a hybrid's /XRefStm stream; -1 otherwise
  // The object numbers its section lists in use (stored or packed in object streams) and free,
  // each in the order listed: what the revision defines, changes or deletes.
  std::vector<std::int64_t> inUse;
  std::vector<std::int64_t> freed;
};

// What keeps the cross-reference chain from being read to its first revision. The revisions
// read before the damage are kept.
enum class RevisionDamage {
  kNone,
  kNoStartxref,       // no "startxref" with a number near the end of the file
  kOutsideFile,       // an offset before the file's start or past its end
  kLoop,              // /Prev names a section already read
  kForward,           // /Prev (or /XRefStm) names a section that is not before the one naming it
  kUnreadable,        // no cross-reference section where an offset points
  kTooManyRevisions,  // more than kMaxRevisions
  kTooManyEntries,    // more entries than kDocumentLimits.objects
  kOverlapping,       // a section starts inside the revision before it
};

// The revisions of a document in file order, read from its cross-reference chain: from the
// last "startxref" back along /Prev, a hybrid's /XRefStm read with its table.
struct PdfRevisions {
  std::vector<PdfRevision> revisions;
  // Bytes after the last revision's end that no cross-reference section describes: whatever
  // was appended without a revision of its own.
  std::int64_t trailingBytes = 0;
  RevisionDamage damage = RevisionDamage::kNone;
  std::int64_t damageAt = -1;  // the offset that was wrong, where there is one
};

// No real document has nearly as many updates; a chain this long is a hostile file.
inline constexpr int kMaxRevisions = 10'000;

// The revisions of the PDF `pdf`, or of the file at `path` (read in pieces, not whole). A file
// that cannot be read has no revisions and kNoStartxref.
PdfRevisions ReadRevisions(const QByteArray& pdf);
PdfRevisions ReadRevisions(const QString& path);

}  // namespace sealmaker::document
