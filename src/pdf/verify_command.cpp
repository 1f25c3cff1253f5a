// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdf/verify_command.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <set>

#include "cli/cli_error.h"
#include "cli/command_line.h"
#include "cli/command_options.h"
#include "document/pdf_signatures.h"
#include "document/pdf_stamper.h"
#include "pdf/pdf_features.h"
#include "sign/sign_error.h"
#include "sign/signature_verifier.h"

namespace sealmaker::cli {
namespace {

using document::Coverage;

QString CoverageText(Coverage coverage) {
  switch (coverage) {
    case Coverage::kWhole:
      return QStringLiteral("covers the whole document");
    case Coverage::kLaterSigned:
      return QStringLiteral(
          "covers its revision; the document changed after it by later "
          "signatures only (allowed)");
    case Coverage::kLaterChanged:
      return QStringLiteral(
          "covers its revision; the document changed after it, not by a "
          "signature");
    case Coverage::kBrokenRanges:
      break;
  }
  return QStringLiteral("its byte ranges do not cover the document around the signature");
}

struct Verdict {
  document::PdfSignature signature;
  Coverage coverage = Coverage::kBrokenRanges;
  sign::SignatureCheck check;
  QString problem;  // the signature could not be read at all
  bool Intact() const {
    return problem.isEmpty() && coverage != Coverage::kBrokenRanges && check.Intact();
  }
  // Whether it holds: intact and, when certificates are trusted, its signer chains to one.
  bool Holds(bool trustGiven) const { return Intact() && (!trustGiven || check.chainTrusted); }
};

Verdict Verify(const QString& path, const document::SignedDocument& document,
               const document::PdfSignature& signature, const QList<QByteArray>& trusted) {
  Verdict verdict{signature, document::CoverageOf(document, signature), {}, {}};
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

QString TrustText(const Verdict& verdict, bool trustGiven) {
  if (!trustGiven) return QStringLiteral("not checked (no --trust)");
  if (verdict.check.chainTrusted) return QStringLiteral("chains to a trusted certificate");
  return QStringLiteral("does not chain to a trusted certificate: ") + verdict.check.chainProblem;
}

// What is wrong with the document's structure itself, whatever its signatures say: a chain of
// cross-references that cannot be followed to the first revision, or bytes appended after the
// last revision that no cross-reference describes (a reader that repairs the file may take them
// for an update no signature covers). Empty when nothing is.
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

void PrintText(QTextStream& out, const QList<Verdict>& verdicts, bool trustGiven,
               const QStringList& structureProblems) {
  for (const QString& problem : structureProblems)
    out << "document: " << problem << Qt::endl;
  // A document without a signature proves nothing: that is no pass (the exit status says so).
  if (verdicts.isEmpty()) out << "no signatures" << Qt::endl;
  for (qsizetype i = 0; i < verdicts.size(); ++i) {
    const Verdict& v = verdicts[i];
    out << "signature " << i + 1 << ": field " << v.signature.fieldName << Qt::endl;
    if (!v.problem.isEmpty()) {
      out << "  cannot be read: " << v.problem << Qt::endl;
      continue;
    }
    out << "  signer: " << v.check.signerCommonName;
    if (!v.check.signerOrganization.isEmpty()) out << " (" << v.check.signerOrganization << ")";
    out << Qt::endl;
    out << "  signing time: " << (v.signature.time.isEmpty() ? "-" : v.signature.time) << Qt::endl;
    out << "  timestamp: "
        << (v.check.hasTimestamp ? v.check.timestampTime.toString(Qt::ISODate)
                                 : QStringLiteral("none"))
        << Qt::endl;
    out << "  signed bytes: " << (v.check.Intact() ? "intact" : "NOT intact") << Qt::endl;
    out << "  coverage: " << CoverageText(v.coverage) << Qt::endl;
    out << "  certificate: " << TrustText(v, trustGiven) << Qt::endl;
    out << "  level: " << sign::LevelName(v.check.level) << Qt::endl;
  }
}

void PrintJson(QTextStream& out, const QList<Verdict>& verdicts, bool trustGiven,
               const QStringList& structureProblems, bool holds) {
  QJsonArray list;
  for (const Verdict& v : verdicts) {
    QJsonObject entry{{"field", v.signature.fieldName},
                      {"subFilter", v.signature.subFilter},
                      {"intact", v.Intact()}};
    if (!v.problem.isEmpty()) {
      entry["error"] = v.problem;
      list.append(entry);
      continue;
    }
    entry["signer"] = v.check.signerCommonName;
    entry["organization"] = v.check.signerOrganization;
    entry["signingTime"] = v.signature.time;
    entry["timestamp"] = v.check.hasTimestamp ? v.check.timestampTime.toString(Qt::ISODate)
                                              : QJsonValue(QJsonValue::Null);
    entry["wholeDocument"] = v.coverage == Coverage::kWhole;
    entry["changedAfter"] = v.coverage == Coverage::kLaterSigned    ? QStringLiteral("signatures")
                            : v.coverage == Coverage::kLaterChanged ? QStringLiteral("other")
                                                                    : QJsonValue(QJsonValue::Null);
    entry["trusted"] = trustGiven ? QJsonValue(v.check.chainTrusted) : QJsonValue(QJsonValue::Null);
    entry["level"] = sign::LevelName(v.check.level);
    list.append(entry);
  }
  const QJsonObject document{{"holds", holds},
                             {"problems", QJsonArray::fromStringList(structureProblems)},
                             {"signatures", list}};
  out << QJsonDocument(document).toJson(QJsonDocument::Indented);
}

}  // namespace

int RunVerify(const QStringList& arguments, QTextStream& out, QTextStream&) {
  CommandOptions command(QString::fromUtf8(pdf::kVerifyUsage),
                         QStringLiteral("Lists every signature of a PDF document and whether it "
                                        "holds. Exits with 0 only when the document is signed and "
                                        "every signature is intact and, with --trust, chains to a "
                                        "trusted certificate."));
  const QCommandLineOption trustOption("trust", "a trusted certificate (PEM), repeatable",
                                       "CA.pem");
  const QCommandLineOption jsonOption("json", "print the result as JSON");
  command.Add({trustOption, jsonOption});
  command.AddPositional(QStringLiteral("IN.pdf"), QStringLiteral("the signed document"));
  const QCommandLineParser& parser = command.Parser();
  if (!command.Parse(arguments, {}, out)) return kExitDone;
  const QStringList positional = parser.positionalArguments();
  if (positional.size() != 1) {
    throw UsageError(CliErrorCode::kTakesOneDocument, {QStringLiteral("verify")});
  }
  const QString& path = positional[0];
  // A trusted certificate that cannot be read fails the command with the signing layer's own
  // error, its code and message as they are.
  QList<QByteArray> trusted;
  for (const QString& file : parser.values(trustOption)) {
    trusted += sign::ReadTrustedCertificates(file);
  }
  const document::SignedDocument document =
      document::ReadSignatures(path, QFileInfo(path).fileName());
  QList<Verdict> verdicts;
  for (const document::PdfSignature& signature : document.signatures) {
    verdicts.append(Verify(path, document, signature, trusted));
  }
  const bool trustGiven = parser.isSet(trustOption);
  const QStringList structureProblems = StructureProblems(document.revisions);
  const bool allHold = !verdicts.isEmpty() && structureProblems.isEmpty() &&
                       std::all_of(verdicts.begin(), verdicts.end(),
                                   [&](const Verdict& v) { return v.Holds(trustGiven); });
  if (parser.isSet(jsonOption)) {
    PrintJson(out, verdicts, trustGiven, structureProblems, allHold);
  } else {
    PrintText(out, verdicts, trustGiven, structureProblems);
  }
  return allHold ? kExitDone : kExitError;
}

}  // namespace sealmaker::cli
