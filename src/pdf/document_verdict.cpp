// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdf/document_verdict.h"

#include <QFileInfo>
#include <algorithm>

#include "document/document_error.h"
#include "sign/sign_error.h"

namespace sealmaker::pdf {
namespace {

using document::Coverage;

SignatureVerdict CheckSignature(const QString& path, const document::SignedDocument& document,
                                const document::PdfSignature& signature,
                                const QList<QByteArray>& trusted) {
  SignatureVerdict verdict;
  verdict.signature = signature;
  verdict.coverage = document::CoverageOf(document, signature);
  if (verdict.coverage == Coverage::kBrokenRanges) return verdict;
  try {
    verdict.check = sign::VerifySignature(
        signature.value,
        [&](const sign::ContentSink& sink) { document::ReadSignedBytes(path, signature, sink); },
        trusted);
  } catch (const sign::SignError& e) {
    verdict.problem = QString::fromUtf8(e.what());
  }
  return verdict;
}

// Gives each signature the revisions after its own. A later revision's additions count as a
// co-signer's only when its signature holds: the last signatures are judged first.
void AddLaterRevisions(DocumentVerdict& verdict,
                       const std::vector<document::RevisionReport>& reports, bool trustGiven) {
  for (qsizetype i = verdict.signatures.size() - 1; i >= 0; --i) {
    SignatureVerdict& signature = verdict.signatures[i];
    const std::int64_t signedEnd = signature.signature.SignedEnd();
    for (const document::RevisionReport& report : reports) {
      if (report.end > signedEnd) signature.later.push_back(report);
    }
    for (qsizetype j = i + 1; j < verdict.signatures.size(); ++j) {
      const SignatureVerdict& other = verdict.signatures[j];
      if (other.signature.SignedEnd() > signedEnd && !other.Holds(trustGiven)) {
        signature.laterSignatureBroken = true;
      }
    }
  }
}

}  // namespace

bool SignatureVerdict::Intact() const {
  return problem.isEmpty() && coverage != Coverage::kBrokenRanges && check.Intact();
}

bool SignatureVerdict::LaterOnlyAllowed() const {
  return !laterSignatureBroken &&
         std::all_of(later.begin(), later.end(),
                     [](const document::RevisionReport& report) { return report.OnlyAllowed(); });
}

bool SignatureVerdict::Holds(bool trustGiven) const {
  return Intact() && LaterOnlyAllowed() && (!trustGiven || check.chainTrusted);
}

bool DocumentVerdict::Holds() const {
  return !signatures.isEmpty() && problems.isEmpty() &&
         std::all_of(signatures.begin(), signatures.end(),
                     [this](const SignatureVerdict& v) { return v.Holds(trustGiven); });
}

QStringList StructureProblems(const document::PdfRevisions& revisions) {
  using document::RevisionDamage;
  QStringList problems;
  const QString at = QString::number(revisions.damageAt);
  switch (revisions.damage) {
    case RevisionDamage::kNone:
      break;
    case RevisionDamage::kNoStartxref:
      problems << QStringLiteral(
          "the document has no startxref: its revisions cannot be told apart");
      break;
    case RevisionDamage::kOutsideFile:
      problems << QStringLiteral("a cross-reference offset points outside the file (%1)").arg(at);
      break;
    case RevisionDamage::kLoop:
      problems << QStringLiteral("the cross-reference chain loops back to byte %1").arg(at);
      break;
    case RevisionDamage::kForward:
      problems << QStringLiteral("a cross-reference section points forward, to byte %1").arg(at);
      break;
    case RevisionDamage::kUnreadable:
      problems
          << QStringLiteral("no cross-reference section where byte %1 should hold one").arg(at);
      break;
    case RevisionDamage::kTooManyRevisions:
      problems << QStringLiteral("more than %1 revisions").arg(document::kMaxRevisions);
      break;
    case RevisionDamage::kTooManyEntries:
      problems << QStringLiteral("more cross-reference entries than a document may hold");
      break;
    case RevisionDamage::kOverlapping:
      problems << QStringLiteral(
                      "a cross-reference section at byte %1 lies inside the revision "
                      "before it")
                      .arg(at);
      break;
  }
  if (revisions.trailingBytes > 0) {
    problems << QStringLiteral("%1 bytes after the last revision belong to no revision")
                    .arg(revisions.trailingBytes);
  }
  return problems;
}

DocumentVerdict CheckDocument(const QString& path, const document::SignedDocument& document,
                              const QList<QByteArray>& trusted, bool trustGiven) {
  DocumentVerdict verdict;
  verdict.trustGiven = trustGiven;
  verdict.revisions = document.revisions;
  verdict.problems = StructureProblems(document.revisions);
  for (const document::PdfSignature& signature : document.signatures) {
    verdict.signatures.append(CheckSignature(path, document, signature, trusted));
  }
  if (verdict.signatures.isEmpty()) return verdict;
  std::vector<document::RevisionReport> reports;
  try {
    reports = document::CompareRevisions(path, document.revisionEnds, QFileInfo(path).fileName());
  } catch (const document::DocumentError& e) {
    verdict.problems
        << QStringLiteral("its revisions cannot be compared: %1").arg(QString::fromUtf8(e.what()));
  }
  AddLaterRevisions(verdict, reports, trustGiven);
  return verdict;
}

}  // namespace sealmaker::pdf
