// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What each revision of a PDF document changes, compared object by object with the revision
// before it. A signature proves something about the document shown only when every revision
// appended after it adds what co-signers and archives add (signature fields, their widgets and
// appearances, validation data, document timestamps); anything else changes what the document
// is, however small, and is named here in words a user can act on.

#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sealmaker::document {

enum class ChangeKind {
  // What co-signers and archives add. `detail`: the signature field's full name.
  kSignatureAdded,       // a new signature field, signed
  kSignatureFieldAdded,  // a new signature field, left empty for someone to sign
  kSignatureFilled,      // an empty signature field signed
  kDocumentTimestamp,    // a document timestamp, in a new or an empty field
  kValidationData,       // the catalog's /DSS: certificates, revocation data for the signatures
  // What changes the document. `page`: the page concerned, where there is one.
  kPageContent,          // the page's content streams
  kPageResources,        // fonts, images, forms the page draws
  kPageEntry,            // another entry of the page dictionary; `detail`: its key ("/MediaBox")
  kPageTree,             // pages added, removed or put in another order
  kAnnotationAdded,      // `detail`: the annotation's subtype ("FreeText")
  kAnnotationChanged,    // `detail`: the annotation's subtype
  kAnnotationRemoved,    // `detail`: the annotation's subtype
  kFormFieldFilled,      // a field's value; `detail`: the field's full name
  kFormChanged,          // the form or one of its fields otherwise; `detail`: the field, if one
  kSignatureChanged,     // a signature's own dictionary rewritten; `detail`: the field
  kSignatureRemoved,     // a signature of an earlier revision is gone; `detail`: the field
  kCatalogChanged,       // an entry of the catalog; `detail`: its key ("/OpenAction")
  kCatalogReplaced,      // the catalog replaced, losing a signature; `detail`: the field
  kRootMoved,            // the trailer points to another catalog
  kObjectRepointed,      // an object's number given a body written before; `object`: its number
  kObjectChanged,        // an object no part of the document names; `object`: its number
  kDocumentInformation,  // /Info: metadata only, yet not what a signer signed
};

// Why a kind that co-signers add is not allowed in this document.
enum class Restriction {
  kNone,
  kCertification,  // the author's certification (DocMDP level 1) allows no change
  kFieldLock,      // an earlier signature locks the field
};

struct RevisionChange {
  ChangeKind kind = ChangeKind::kObjectChanged;
  bool allowed = false;
  int page = 0;  // from 1; 0 when the change concerns no page
  QString detail;
  int object = 0;  // the object's number, for the kinds that name one
  Restriction restriction = Restriction::kNone;

  bool operator==(const RevisionChange&) const = default;
};

struct RevisionReport {
  int number = 0;        // from 1: the first revision is the document as first written
  std::int64_t end = 0;  // where its bytes end in the file
  std::vector<RevisionChange> changes;  // against the revision before; none for the first
  QStringList signatures;               // the signature fields this revision signs
  bool damaged = false;  // qpdf could read it only by rebuilding it: its changes are unknown

  // Whether it only adds what co-signers and archives add.
  bool OnlyAllowed() const;
};

// What comparing revisions takes at most: the whole file is held in memory once, and each
// revision is read and walked apart.
struct RevisionLimits {
  std::int64_t fileBytes = std::int64_t{64} << 20;
  // Each revision is read with every section before it, so the cost grows with the square of
  // their number: 128 keep a hostile 10 MB file to seconds, far beyond real contracts.
  std::size_t revisions = 128;
  // Objects of one revision walked or compared: what a revision costs to look at.
  std::size_t objectsPerRevision = 200'000;
};
inline constexpr RevisionLimits kRevisionLimits{};

// Reads each revision of the PDF at `path` (named `name` in messages) from the file's first
// `revisionEnds[i]` bytes (ascending, the last the file's size) and compares each with the one
// before; `password` opens a document encrypted with one. Throws DocumentError when the file
// cannot be read, needs a password it was not given, or goes beyond `limits` or the document
// limits. A revision that qpdf could read only by repairing it is reported as damaged, never
// read as repaired.
std::vector<RevisionReport> CompareRevisions(const QString& path,
                                             const std::vector<std::int64_t>& revisionEnds,
                                             const QString& name,
                                             const RevisionLimits& limits = kRevisionLimits,
                                             const QByteArray& password = {});

// Whether every revision after the one ending at `signedEnd` only adds what co-signers and
// archives add, and none is damaged.
bool OnlyAllowedAfter(const std::vector<RevisionReport>& reports, std::int64_t signedEnd);

// The change in English, as the command line says it: "changes the content of page 1".
QString ChangeText(const RevisionChange& change);
// The change with its revision: "revision 3, unsigned, changes the content of page 1".
QString RevisionChangeLine(const RevisionReport& report, const RevisionChange& change);

}  // namespace sealmaker::document
