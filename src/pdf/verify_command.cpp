// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdf/verify_command.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

#include "cli/cli_error.h"
#include "cli/command_line.h"
#include "cli/command_options.h"
#include "document/pdf_signatures.h"
#include "document/pdf_stamper.h"
#include "pdf/document_verdict.h"
#include "pdf/pdf_features.h"
#include "sign/signature_verifier.h"

namespace sealmaker::cli {
namespace {

using document::Coverage;

// Whether the revisions after the signature add signatures and nothing else.
bool OnlySignaturesAdded(const pdf::SignatureVerdict& verdict) {
  using document::ChangeKind;
  // An empty list passes both tests, and whether a change is allowed is not asked. CoverageText
  // therefore calls this only when there are later revisions and LaterOnlyAllowed() has held; the
  // answer picks the wording, not the verdict.
  return std::all_of(verdict.later.begin(), verdict.later.end(), [](const auto& report) {
    return std::all_of(report.changes.begin(), report.changes.end(), [](const auto& change) {
      return change.kind == ChangeKind::kSignatureAdded ||
             change.kind == ChangeKind::kSignatureFieldAdded ||
             change.kind == ChangeKind::kSignatureFilled;
    });
  });
}

// What the signature's byte ranges cover.
QString CoverageText(const pdf::SignatureVerdict& verdict) {
  // The order of the cases matters. Broken ranges and an unsound structure come before the test
  // for an empty `later`, since an empty list would otherwise be printed as "covers the whole
  // document" though what follows the signature cannot be told.
  if (verdict.coverage == Coverage::kBrokenRanges) {
    return QStringLiteral("its byte ranges do not cover the document around the signature");
  }
  if (verdict.structureUnsound) {
    return QStringLiteral("covers its revision; what follows it cannot be told (NOT allowed)");
  }
  if (verdict.later.empty()) return QStringLiteral("covers the whole document");
  if (verdict.LaterOnlyAllowed()) {
    return OnlySignaturesAdded(verdict)
               ? QStringLiteral(
                     "covers its revision; the document changed after it by later "
                     "signatures only (allowed)")
               : QStringLiteral(
                     "covers its revision; the revisions after it only add what "
                     "co-signers and archives add (allowed)");
  }
  return QStringLiteral("covers its revision; the document changed after it (NOT allowed)");
}

// Each later revision and what it changes, one line a change, "(allowed)" or "(NOT allowed)".
QStringList LaterChangeLines(const pdf::SignatureVerdict& verdict) {
  QStringList lines;
  for (const document::RevisionReport& report : verdict.later) {
    // A damaged revision gets a line of its own and then still lists the changes that were found
    // in it.
    if (report.damaged) {
      lines << QStringLiteral("revision %1 cannot be read without repairing it (NOT allowed)")
                   .arg(report.number);
    }
    for (const document::RevisionChange& change : report.changes) {
      lines << document::RevisionChangeLine(report, change) +
                   (change.allowed ? QStringLiteral(" (allowed)")
                                   : QStringLiteral(" (NOT allowed)"));
    }
  }
  // This reason and the next belong to the signature as a whole and not to one revision, so they
  // follow the list and can appear even when `later` is empty.
  if (verdict.structureUnsound) {
    lines << QStringLiteral(
        "what follows the signature cannot be told (see the document's problems above)");
  }
  if (verdict.laterSignatureBroken) {
    lines << QStringLiteral(
        "a later signature does not hold, so what it adds is not a co-signer's");
  }
  return lines;
}

QString TrustText(const pdf::SignatureVerdict& verdict, bool trustGiven) {
  // Asked first: without --trust there is nothing to chain to, and "does not chain" would read as
  // a failure of the certificate.
  if (!trustGiven) return QStringLiteral("not checked (no --trust)");
  if (verdict.Trusted()) return QStringLiteral("chains to a trusted certificate");
  // A document timestamp has its own wording, as it must chain as a time-stamping authority;
  // `check.chainProblem` is used for the other signatures only.
  if (verdict.documentTimestamp) {
    return QStringLiteral("does not chain to a trusted certificate as a time-stamping authority");
  }
  return QStringLiteral("does not chain to a trusted certificate: ") + verdict.check.chainProblem;
}

// "2027-01-03T10:00:00Z", "2020-01-01T00:00:00Z, NOT valid: <why>", or "none".
QString TimestampText(const sign::SignatureCheck& check) {
  if (!check.hasTimestamp) return QStringLiteral("none");
  // A time that could not be read prints as "-", so a failed timestamp without one reads "-, NOT
  // valid: <why>". Whether it holds is decided by TimestampHolds() and not by a time being there.
  QString time = check.timestampTime.isValid() ? check.timestampTime.toString(Qt::ISODate)
                                               : QStringLiteral("-");
  if (check.TimestampHolds()) return time;
  return time + QStringLiteral(", NOT valid: ") + check.timestampProblem;
}

// "2027-01-03T10:00:00Z by <server>, intact", or "..., NOT valid: <why>".
QString DocumentTimestampText(const sign::DocumentTimestampCheck& check) {
  QString text = check.time.toString(Qt::ISODate);
  if (!check.serverName.isEmpty()) text += QStringLiteral(" by ") + check.serverName;
  // An empty `problem` is what marks the timestamp as intact. This says nothing of trust, which
  // TrustText reports on a line of its own.
  return text + (check.problem.isEmpty() ? QStringLiteral(", intact")
                                         : QStringLiteral(", NOT valid: ") + check.problem);
}

// What the document's validation data says of the signer's certificates: "good at
// 2027-01-03T10:00:00Z (OCSP for 1, CRL for 0)", "REVOKED: ...", "incomplete: ...".
QString RevocationText(const sign::RevocationCheck& check) {
  const QString at = check.at.toString(Qt::ISODate);
  // There is no default case: kNotChecked breaks out to the last return, which also catches a
  // value outside the enumeration.
  switch (check.state) {
    case sign::RevocationState::kNotChecked:
      break;
    case sign::RevocationState::kGood:
      return QStringLiteral(
                 "good at %1 by the document's validation data (OCSP for %2, CRL for %3)")
          .arg(at)
          .arg(check.ocspUsed)
          .arg(check.crlUsed);
    case sign::RevocationState::kRevoked:
      // Both values go into one arg() call, which fills the places in a single pass; a "%1" inside
      // `detail` is then printed as it is and not taken for a place to fill.
      return QStringLiteral("REVOKED at %1: %2").arg(at, check.detail);
    case sign::RevocationState::kIncomplete:
      // Worded "not shown" because the data proves neither that the certificates were good nor
      // that they were revoked.
      return QStringLiteral("not shown at %1: %2").arg(at, check.detail);
  }
  return QStringLiteral("not checked (the document holds no validation data)");
}

QJsonValue RevocationJson(const sign::RevocationCheck& check) {
  // Indexed by the enumerator's number, so the texts must stay in step with sign::RevocationState.
  // "not checked" is not written out, as that state returns null before the lookup.
  static const char* const kStates[] = {"not checked", "good", "revoked", "incomplete"};
  if (check.state == sign::RevocationState::kNotChecked) return QJsonValue(QJsonValue::Null);
  QJsonObject entry{{"state", kStates[static_cast<int>(check.state)]},
                    {"at", check.at.toString(Qt::ISODate)},
                    {"ocsp", check.ocspUsed},
                    {"crl", check.crlUsed}};
  // The key is there only when there is something to say, so a reader has to allow for its
  // absence.
  if (!check.detail.isEmpty()) entry["problem"] = check.detail;
  return entry;
}

// A timestamp that holds as its time; one that does not as an object that says so, so that no
// reader takes its time for a proven one.
QJsonValue TimestampJson(const sign::SignatureCheck& check) {
  // The value has three shapes that a reader tells apart by type: null for no timestamp, a string
  // for one that holds, an object for one that does not.
  if (!check.hasTimestamp) return QJsonValue(QJsonValue::Null);
  // Inside the object an unreadable time is null, where the text output prints "-".
  QJsonValue time = check.timestampTime.isValid()
                        ? QJsonValue(check.timestampTime.toString(Qt::ISODate))
                        : QJsonValue(QJsonValue::Null);
  if (check.TimestampHolds()) return time;
  return QJsonObject{{"time", time}, {"valid", false}, {"problem", check.timestampProblem}};
}

QJsonObject DocumentTimestampJson(const sign::DocumentTimestampCheck& check) {
  // Unlike TimestampJson this gives an object in both cases: "valid" is always there and "problem"
  // only when it is false. As in the text output, "valid" leaves trust aside.
  QJsonObject entry{{"time", check.time.toString(Qt::ISODate)},
                    {"server", check.serverName},
                    {"valid", check.problem.isEmpty()}};
  if (!check.problem.isEmpty()) entry["problem"] = check.problem;
  return entry;
}

// Prints the document's problems, then a block for each signature, each line worded by one of the
// helpers above. PrintJson walks the same verdict with the same branches, so a change to what is
// reported usually concerns both.
void PrintText(QTextStream& out, const pdf::DocumentVerdict& verdict) {
  const QList<pdf::SignatureVerdict>& verdicts = verdict.signatures;
  const bool trustGiven = verdict.trustGiven;
  // These have to come first: LaterChangeLines refers the reader to "the document's problems
  // above".
  for (const QString& problem : verdict.problems)
    out << "document: " << problem << Qt::endl;
  // A document without a signature proves nothing: that is no pass (the exit status says so).
  if (verdicts.isEmpty()) out << "no signatures" << Qt::endl;
  for (qsizetype i = 0; i < verdicts.size(); ++i) {
    const pdf::SignatureVerdict& v = verdicts[i];
    out << "signature " << i + 1 << ": field " << v.signature.fieldName << Qt::endl;
    // The lines below describe a signature that could be read, so this one ends after its reason
    // and gets no verdict line.
    if (!v.problem.isEmpty()) {
      out << "  cannot be read: " << v.problem << Qt::endl;
      continue;
    }
    // A document timestamp has a time and a server in place of a signer, so the signer, signing
    // time and timestamp lines give way to one line, and the level is left out further down.
    if (v.documentTimestamp) {
      out << "  document timestamp: " << DocumentTimestampText(*v.documentTimestamp) << Qt::endl;
    } else {
      out << "  signer: " << v.check.signerCommonName;
      if (!v.check.signerOrganization.isEmpty()) out << " (" << v.check.signerOrganization << ")";
      out << Qt::endl;
      // The time is printed as the signature's own text, not as a parsed date; "-" stands for
      // none.
      out << "  signing time: " << (v.signature.time.isEmpty() ? "-" : v.signature.time)
          << Qt::endl;
      out << "  timestamp: " << TimestampText(v.check) << Qt::endl;
    }
    out << "  signed bytes: " << (v.Intact() ? "intact" : "NOT intact") << Qt::endl;
    out << "  coverage: " << CoverageText(v) << Qt::endl;
    for (const QString& line : LaterChangeLines(v))
      out << "    " << line << Qt::endl;
    out << "  certificate: " << TrustText(v, trustGiven) << Qt::endl;
    // Said only of a document that holds validation data, so that what verify says of any other
    // stays as it was.
    if (v.revocation.state != sign::RevocationState::kNotChecked) {
      out << "  revocation: " << RevocationText(v.revocation) << Qt::endl;
    }
    if (!v.documentTimestamp) out << "  level: " << sign::LevelName(v.level) << Qt::endl;
    // Takes the same `trustGiven` as the certificate line, so both speak of the same question.
    out << "  verdict: " << (v.Holds(trustGiven) ? "holds" : "does NOT hold") << Qt::endl;
  }
}

// The later revisions as JSON: each with its number, whether it is signed and by whom, whether
// it could be read, and its changes in words with whether each is allowed.
QJsonArray LaterRevisionsJson(const pdf::SignatureVerdict& verdict) {
  QJsonArray revisions;
  for (const document::RevisionReport& report : verdict.later) {
    QJsonArray changes;
    for (const document::RevisionChange& change : report.changes) {
      // `page` counts from 1; a value of 0 or less means that the change belongs to no page and
      // becomes null.
      changes.append(QJsonObject{
          {"change", document::ChangeText(change)},
          {"page", change.page > 0 ? QJsonValue(change.page) : QJsonValue(QJsonValue::Null)},
          {"allowed", change.allowed}});
    }
    // "damaged" stands beside "changes" so that an empty list from a revision that could not be
    // read properly is not taken for a revision that changed nothing.
    revisions.append(QJsonObject{{"revision", report.number},
                                 {"signedBy", QJsonArray::fromStringList(report.signatures)},
                                 {"damaged", report.damaged},
                                 {"allowed", report.OnlyAllowed()},
                                 {"changes", changes}});
  }
  return revisions;
}

// Collects the signatures in a list and writes a single object at the end. Null and a missing key
// differ: "trusted" is null when --trust was not given, while "signer" or "level" is missing where
// a document timestamp has no such thing.
void PrintJson(QTextStream& out, const pdf::DocumentVerdict& verdict) {
  const QList<pdf::SignatureVerdict>& verdicts = verdict.signatures;
  const bool trustGiven = verdict.trustGiven;
  QJsonArray list;
  for (const pdf::SignatureVerdict& v : verdicts) {
    QJsonObject entry{{"field", v.signature.fieldName},
                      {"subFilter", v.signature.subFilter},
                      {"intact", v.Intact()}};
    // Appended here because `continue` skips the append at the end of the loop. Such an entry has
    // "field", "subFilter", "intact" and "error" and no "holds", so a reader should look for
    // "error" first.
    if (!v.problem.isEmpty()) {
      entry["error"] = v.problem;
      list.append(entry);
      continue;
    }
    if (v.documentTimestamp) {
      entry["documentTimestamp"] = DocumentTimestampJson(*v.documentTimestamp);
    } else {
      entry["signer"] = v.check.signerCommonName;
      entry["organization"] = v.check.signerOrganization;
      entry["signingTime"] = v.signature.time;
      entry["timestamp"] = TimestampJson(v.check);
    }
    // False both for broken byte ranges and for a signature that covers only its own revision;
    // "laterRevisions" lists what came after.
    entry["wholeDocument"] = v.coverage == Coverage::kWhole;
    entry["laterRevisions"] = LaterRevisionsJson(v);
    entry["laterOnlyAllowed"] = v.LaterOnlyAllowed();
    // Null and not false, so that a question nobody asked does not look like a failed check.
    entry["trusted"] = trustGiven ? QJsonValue(v.Trusted()) : QJsonValue(QJsonValue::Null);
    if (!v.documentTimestamp) {
      entry["revocation"] = RevocationJson(v.revocation);
      entry["level"] = sign::LevelName(v.level);
    }
    entry["holds"] = v.Holds(trustGiven);
    list.append(entry);
  }
  // This "holds" comes from the same call that settles the exit status in RunVerify, so the two
  // agree.
  const QJsonObject document{{"holds", verdict.Holds()},
                             {"problems", QJsonArray::fromStringList(verdict.problems)},
                             {"signatures", list}};
  out << QJsonDocument(document).toJson(QJsonDocument::Indented);
}

}  // namespace

// Parses the options, reads the trusted certificates and then the signatures, lets
// pdf::CheckDocument judge them, and prints that verdict in one of two forms. The error stream is
// unnamed because it is not used: the document's problems are part of the result and go to `out`.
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
  // False means that there is nothing left to do, and the command ends as a success without
  // opening a document.
  if (!command.Parse(arguments, {}, out)) return kExitDone;
  const QStringList positional = parser.positionalArguments();
  if (positional.size() != 1) {
    throw UsageError(CliErrorCode::kTakesOneDocument, {QStringLiteral("verify")});
  }
  const QString& path = positional[0];
  // A trusted certificate that cannot be read fails the command with the signing layer's own
  // error, its code and message as they are.
  QList<QByteArray> trusted;
  // Read before the document, so a bad --trust file ends the command before anything is printed.
  // The certificates of repeated options are gathered in one list.
  for (const QString& file : parser.values(trustOption)) {
    trusted += sign::ReadTrustedCertificates(file);
  }
  const document::SignedDocument document =
      document::ReadSignatures(path, QFileInfo(path).fileName());
  // Whether --trust was given is passed on its own and not told from the list, so that "not asked"
  // stays distinct from "nothing matched".
  const pdf::DocumentVerdict verdict =
      pdf::CheckDocument(path, document, trusted, parser.isSet(trustOption));
  if (parser.isSet(jsonOption)) {
    PrintJson(out, verdict);
  } else {
    PrintText(out, verdict);
  }
  // The result is printed in full either way; only the status tells a script the outcome. An
  // unsigned document prints "no signatures" and ends with kExitError.
  return verdict.Holds() ? kExitDone : kExitError;
}

}  // namespace sealmaker::cli
