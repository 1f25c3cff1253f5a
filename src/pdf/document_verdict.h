// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

#include "document/pdf_signatures.h"
#include "document/revision_changes.h"
#include "sign/document_timestamp.h"
#include "sign/dss_revocation_check.h"
#include "sign/signature_verifier.h"

// What a signed document's signatures prove about the document as it is shown: the one verdict
// that `verify`, the document tab's list and signing a signed document all go by.
namespace sealmaker::pdf {

// One signature and whether it holds.
struct SignatureVerdict {
  document::PdfSignature signature;
  document::Coverage coverage = document::Coverage::kBrokenRanges;
  sign::SignatureCheck check;
  // Set for a document timestamp: a server's token over the bytes, not a person's signature.
  std::optional<sign::DocumentTimestampCheck> documentTimestamp;
  // Whether the document's validation data (/DSS) shows its certificates unrevoked at the
  // signing time: its timestamp's time when that holds, else now.
  sign::RevocationCheck revocation;
  // Its level in the document: its own, raised by the validation data and by a document
  // timestamp after it that holds.
  sign::BaselineLevel level = sign::BaselineLevel::kNone;
  QString problem;  // the signature could not be read at all (English)
  // The revisions appended after the one it signs, with what each changes.
  std::vector<document::RevisionReport> later;
  // A later revision's signature does not hold, so what it adds cannot count as a co-signer's.
  bool laterSignatureBroken = false;
  // The document's structure is not sound (a damaged cross-reference chain, bytes appended
  // without one, revisions that cannot be compared): what follows the signature cannot be told,
  // so nothing after it is allowed.
  bool structureUnsound = false;

  // Its bytes are what it signed.
  bool Intact() const;
  // Its signer (a document timestamp's server) chains to a trusted certificate.
  bool Trusted() const;
  // Every later revision only adds what co-signers and archives add (as the document's
  // certification and the fields' locks allow), and each signature among them holds.
  bool LaterOnlyAllowed() const;
  // Intact, only allowed additions after it, not shown revoked by the document's validation data
  // and, when certificates are trusted, its signer chains to one.
  bool Holds(bool trustGiven) const;
};

struct DocumentVerdict {
  QList<SignatureVerdict> signatures;  // in the order of their revisions
  document::PdfRevisions revisions;
  // Signatures of earlier revisions that a later one removed: the revision and its change.
  std::vector<std::pair<document::RevisionReport, document::RevisionChange>> removed;
  // What is wrong with the document's structure whatever its signatures say (English).
  QStringList problems;
  bool trustGiven = false;

  // The document is signed, its structure sound, and every signature holds.
  bool Holds() const;
};

// The signatures of `verdict` that no longer hold, one line each with why, in English:
// "signature Seal1 no longer holds: revision 3, unsigned, changes the content of page 1". Trust is
// not asked here: these are what changed, not who signed.
QStringList SignaturesNoLongerHolding(const DocumentVerdict& verdict);

// What is wrong with the revisions' structure itself: a cross-reference chain that cannot be
// followed to the first revision, or bytes appended after the last revision that no
// cross-reference describes (a reader that repairs the file may take them for an update no
// signature covers). Empty when nothing is.
QStringList StructureProblems(const document::PdfRevisions& revisions);

// Checks every signature of `document`, read from the file at `path`, against `trusted` (DER
// certificates; `trustGiven` even when none could be read, as --trust with an empty file).
// `password` opens a document encrypted with one, to compare its revisions.
DocumentVerdict CheckDocument(const QString& path, const document::SignedDocument& document,
                              const QList<QByteArray>& trusted, bool trustGiven,
                              const QByteArray& password = {});

}  // namespace sealmaker::pdf
