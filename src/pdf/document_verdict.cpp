// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdf/document_verdict.h"

#include <qpdf/QPDF.hh>

#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "document/document_error.h"
#include "document/dss_update.h"
#include "sign/sign_error.h"

namespace sealmaker::pdf {
namespace {

using document::Coverage;

// The SubFilter of a document timestamp: its value is a bare RFC 3161 token over the byte
// ranges, not a CMS signature of the document.
constexpr char kDocumentTimestampSubFilter[] = "ETSI.RFC3161";

SignatureVerdict CheckSignature(const QString& path, const document::SignedDocument& document,
                                const document::PdfSignature& signature,
                                const QList<QByteArray>& trusted) {
  SignatureVerdict verdict;
  verdict.signature = signature;
  verdict.coverage = document::CoverageOf(document, signature);
  if (verdict.coverage == Coverage::kBrokenRanges) return verdict;
  const sign::SignedContent content = [&](const sign::ContentSink& sink) {
    document::ReadSignedBytes(path, signature, sink);
  };
  try {
    if (signature.subFilter == QLatin1StringView(kDocumentTimestampSubFilter)) {
      verdict.documentTimestamp = sign::VerifyDocumentTimestamp(signature.value, content, trusted);
    } else {
      verdict.check = sign::VerifySignature(signature.value, content, trusted);
      verdict.level = verdict.check.level;
    }
  } catch (const sign::SignError& e) {
    verdict.problem = QString::fromUtf8(e.what());
  }
  return verdict;
}

// Whether the catalog of the revision that ends at `end` has a /DSS dictionary. The document's
// first `end` bytes end with that revision's trailer, from which qpdf follows the
// cross-reference chain back: a /DSS that only a later revision adds is not seen.
bool CatalogHasDss(const QString& path, std::int64_t end) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray revision = file.read(end);
  try {
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.setAttemptRecovery(false);
    pdf.processMemoryFile("revision", revision.constData(),
                          static_cast<std::size_t>(revision.size()));
    return pdf.getRoot().getKey("/DSS").isDictionary();
  } catch (const std::exception&) {
    return false;  // a revision qpdf cannot read vouches for no validation data
  }
}

// Checks each signature's certificates against the validation data the document holds, at the
// time its timestamp proves, else now: without a timestamp nothing proves an earlier time.
void CheckRevocation(const QString& path, QList<SignatureVerdict>& verdicts) {
  const document::ValidationData held = document::ReadValidationData(path);
  const sign::DssContents dss{held.certificates, held.ocspResponses, held.crls};
  for (SignatureVerdict& v : verdicts) {
    if (v.documentTimestamp || !v.problem.isEmpty() || v.coverage == Coverage::kBrokenRanges) {
      continue;
    }
    const QDateTime at =
        v.check.TimestampHolds() ? v.check.timestampTime : QDateTime::currentDateTimeUtc();
    v.revocation = sign::CheckRevocationInDss(v.signature.value, dss, at);
  }
}

// Raises each signature's level by the document timestamps after it that hold (with trusted
// certificates, from a trusted server), and the /DSS their revisions have.
void ApplyDocumentTimestamps(const QString& path, QList<SignatureVerdict>& verdicts) {
  struct Archive {
    std::int64_t end;  // where the timestamp's bytes end
    bool dss;
  };
  std::vector<Archive> archives;
  for (const SignatureVerdict& v : verdicts) {
    if (v.documentTimestamp && v.Intact() && v.documentTimestamp->problem.isEmpty()) {
      archives.push_back({v.signature.SignedEnd(), CatalogHasDss(path, v.signature.SignedEnd())});
    }
  }
  for (SignatureVerdict& v : verdicts) {
    if (v.documentTimestamp || !v.problem.isEmpty()) continue;
    sign::ArchiveFacts facts;
    facts.revocationShown = v.revocation.state == sign::RevocationState::kGood;
    for (const Archive& archive : archives) {
      if (archive.end <= v.signature.SignedEnd()) continue;
      facts.coveredByDocumentTimestamp = true;
      facts.dssCovered = facts.dssCovered || archive.dss;
    }
    v.level = sign::LevelInDocument(v.check.level, facts);
  }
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

// A signature of an earlier revision that a later one removes is said of the document: it was
// signed, and what is shown no longer carries the signature.
void AddRemovedSignatures(DocumentVerdict& verdict,
                          const std::vector<document::RevisionReport>& reports) {
  using document::ChangeKind;
  for (const document::RevisionReport& report : reports) {
    for (const document::RevisionChange& change : report.changes) {
      if (change.kind == ChangeKind::kSignatureRemoved ||
          change.kind == ChangeKind::kCatalogReplaced) {
        verdict.problems << document::RevisionChangeLine(report, change);
        verdict.removed.emplace_back(report, change);
      }
    }
  }
}

}  // namespace

bool SignatureVerdict::Intact() const {
  return problem.isEmpty() && coverage != Coverage::kBrokenRanges &&
         (documentTimestamp ? documentTimestamp->Intact() : check.Intact());
}

bool SignatureVerdict::Trusted() const {
  return documentTimestamp ? documentTimestamp->serverTrusted : check.chainTrusted;
}

bool SignatureVerdict::LaterOnlyAllowed() const {
  return !laterSignatureBroken && !structureUnsound &&
         std::all_of(later.begin(), later.end(),
                     [](const document::RevisionReport& report) { return report.OnlyAllowed(); });
}

bool SignatureVerdict::Holds(bool trustGiven) const {
  return Intact() && LaterOnlyAllowed() && revocation.state != sign::RevocationState::kRevoked &&
         (!trustGiven || Trusted());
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

QStringList SignaturesNoLongerHolding(const DocumentVerdict& verdict) {
  QStringList lines;
  for (const SignatureVerdict& signature : verdict.signatures) {
    if (signature.Holds(false)) continue;
    QString why = QStringLiteral("its signed bytes are not intact");
    if (signature.Intact()) {
      why = QStringLiteral("a later signature does not hold");
      for (const document::RevisionReport& report : signature.later) {
        const auto change = std::find_if(report.changes.begin(), report.changes.end(),
                                         [](const auto& c) { return !c.allowed; });
        if (change != report.changes.end()) {
          why = document::RevisionChangeLine(report, *change);
          break;
        }
        if (report.damaged) {
          why =
              QStringLiteral("revision %1 cannot be read without repairing it").arg(report.number);
          break;
        }
      }
    }
    lines << QStringLiteral("signature %1 no longer holds: %2")
                 .arg(signature.signature.fieldName, why);
  }
  return lines;
}

DocumentVerdict CheckDocument(const QString& path, const document::SignedDocument& document,
                              const QList<QByteArray>& trusted, bool trustGiven,
                              const QByteArray& password) {
  DocumentVerdict verdict;
  verdict.trustGiven = trustGiven;
  verdict.revisions = document.revisions;
  verdict.problems = StructureProblems(document.revisions);
  for (const document::PdfSignature& signature : document.signatures) {
    verdict.signatures.append(CheckSignature(path, document, signature, trusted));
    verdict.signatures.back().structureUnsound = !verdict.problems.isEmpty();
  }
  // An unsigned document of one revision has nothing to compare; one of several may have been
  // signed once, its signatures stripped since.
  if (verdict.signatures.isEmpty() && document.revisionEnds.size() < 2) return verdict;
  CheckRevocation(path, verdict.signatures);
  ApplyDocumentTimestamps(path, verdict.signatures);
  std::vector<document::RevisionReport> reports;
  try {
    reports = document::CompareRevisions(path, document.revisionEnds, QFileInfo(path).fileName(),
                                         document::kRevisionLimits, password);
  } catch (const document::DocumentError& e) {
    verdict.problems
        << QStringLiteral("its revisions cannot be compared: %1").arg(QString::fromUtf8(e.what()));
    // What follows a signature is then unknown: none of them can hold.
    for (SignatureVerdict& signature : verdict.signatures)
      signature.structureUnsound = true;
  }
  AddLaterRevisions(verdict, reports, trustGiven);
  AddRemovedSignatures(verdict, reports);
  return verdict;
}

}  // namespace sealmaker::pdf
