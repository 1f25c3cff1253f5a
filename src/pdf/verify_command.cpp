// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdf/verify_command.h"

#include <qpdf/QPDF.hh>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <optional>
#include <set>

#include "cli/cli_error.h"
#include "cli/command_line.h"
#include "cli/command_options.h"
#include "document/pdf_signatures.h"
#include "document/pdf_stamper.h"
#include "pdf/pdf_features.h"
#include "sign/document_timestamp.h"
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

// The SubFilter of a document timestamp: its value is a bare RFC 3161 token over the byte
// ranges, not a CMS signature of the document.
constexpr char kDocumentTimestampSubFilter[] = "ETSI.RFC3161";

struct Verdict {
  document::PdfSignature signature;
  Coverage coverage = Coverage::kBrokenRanges;
  sign::SignatureCheck check;
  std::optional<sign::DocumentTimestampCheck> documentTimestamp;  // set for a document timestamp
  sign::BaselineLevel level = sign::BaselineLevel::kNone;  // in the document (LevelInDocument)
  QString problem;                                         // the signature could not be read at all
  bool Intact() const {
    return problem.isEmpty() && coverage != Coverage::kBrokenRanges &&
           (documentTimestamp ? documentTimestamp->Intact() : check.Intact());
  }
};

Verdict Verify(const QString& path, const document::SignedDocument& document,
               const document::PdfSignature& signature, const QList<QByteArray>& trusted) {
  Verdict verdict{signature, document::CoverageOf(document, signature), {}, {}, {}, {}};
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
    pdf.processMemoryFile("revision", revision.constData(),
                          static_cast<std::size_t>(revision.size()));
    return pdf.getRoot().getKey("/DSS").isDictionary();
  } catch (const std::exception&) {
    return false;  // a revision qpdf cannot read vouches for no validation data
  }
}

// Raises each signature's level by the document timestamps after it that hold (with --trust,
// from a trusted server), and the /DSS their revisions have.
void ApplyDocumentTimestamps(const QString& path, QList<Verdict>& verdicts) {
  struct Archive {
    std::int64_t end;  // where the timestamp's bytes end
    bool dss;
  };
  std::vector<Archive> archives;
  for (const Verdict& v : verdicts) {
    if (v.documentTimestamp && v.Intact() && v.documentTimestamp->problem.isEmpty()) {
      archives.push_back({v.signature.SignedEnd(), CatalogHasDss(path, v.signature.SignedEnd())});
    }
  }
  for (Verdict& v : verdicts) {
    if (v.documentTimestamp || !v.problem.isEmpty()) continue;
    sign::ArchiveFacts facts;
    for (const Archive& archive : archives) {
      if (archive.end <= v.signature.SignedEnd()) continue;
      facts.coveredByDocumentTimestamp = true;
      facts.dssCovered = facts.dssCovered || archive.dss;
    }
    v.level = sign::LevelInDocument(v.check.level, facts);
  }
}

QString TrustText(const Verdict& verdict, bool trustGiven) {
  if (!trustGiven) return QStringLiteral("not checked (no --trust)");
  const bool trusted = verdict.documentTimestamp ? verdict.documentTimestamp->serverTrusted
                                                 : verdict.check.chainTrusted;
  if (trusted) return QStringLiteral("chains to a trusted certificate");
  if (verdict.documentTimestamp) {
    return QStringLiteral("does not chain to a trusted certificate as a time-stamping authority");
  }
  return QStringLiteral("does not chain to a trusted certificate: ") + verdict.check.chainProblem;
}

// "2027-01-03T10:00:00Z", "2020-01-01T00:00:00Z, NOT valid: <why>", or "none".
QString TimestampText(const sign::SignatureCheck& check) {
  if (!check.hasTimestamp) return QStringLiteral("none");
  const QString time = check.timestampTime.isValid() ? check.timestampTime.toString(Qt::ISODate)
                                                     : QStringLiteral("-");
  if (check.TimestampHolds()) return time;
  return time + QStringLiteral(", NOT valid: ") + check.timestampProblem;
}

// "2027-01-03T10:00:00Z by <server>, intact", or "..., NOT valid: <why>".
QString DocumentTimestampText(const sign::DocumentTimestampCheck& check) {
  QString text = check.time.toString(Qt::ISODate);
  if (!check.serverName.isEmpty()) text += QStringLiteral(" by ") + check.serverName;
  return text + (check.problem.isEmpty() ? QStringLiteral(", intact")
                                         : QStringLiteral(", NOT valid: ") + check.problem);
}

void PrintText(QTextStream& out, const QList<Verdict>& verdicts, bool trustGiven) {
  if (verdicts.isEmpty()) out << "no signatures" << Qt::endl;
  for (qsizetype i = 0; i < verdicts.size(); ++i) {
    const Verdict& v = verdicts[i];
    out << "signature " << i + 1 << ": field " << v.signature.fieldName << Qt::endl;
    if (!v.problem.isEmpty()) {
      out << "  cannot be read: " << v.problem << Qt::endl;
      continue;
    }
    if (v.documentTimestamp) {
      out << "  document timestamp: " << DocumentTimestampText(*v.documentTimestamp) << Qt::endl;
    } else {
      out << "  signer: " << v.check.signerCommonName;
      if (!v.check.signerOrganization.isEmpty()) out << " (" << v.check.signerOrganization << ")";
      out << Qt::endl;
      out << "  signing time: " << (v.signature.time.isEmpty() ? "-" : v.signature.time)
          << Qt::endl;
      out << "  timestamp: " << TimestampText(v.check) << Qt::endl;
    }
    out << "  signed bytes: " << (v.Intact() ? "intact" : "NOT intact") << Qt::endl;
    out << "  coverage: " << CoverageText(v.coverage) << Qt::endl;
    out << "  certificate: " << TrustText(v, trustGiven) << Qt::endl;
    if (!v.documentTimestamp) out << "  level: " << sign::LevelName(v.level) << Qt::endl;
  }
}

// A timestamp that holds as its time, as before; one that does not as an object that says so,
// so that no reader takes its time for a proven one.
QJsonValue TimestampJson(const sign::SignatureCheck& check) {
  if (!check.hasTimestamp) return QJsonValue(QJsonValue::Null);
  const QJsonValue time = check.timestampTime.isValid()
                              ? QJsonValue(check.timestampTime.toString(Qt::ISODate))
                              : QJsonValue(QJsonValue::Null);
  if (check.TimestampHolds()) return time;
  return QJsonObject{{"time", time}, {"valid", false}, {"problem", check.timestampProblem}};
}

QJsonObject DocumentTimestampJson(const sign::DocumentTimestampCheck& check) {
  QJsonObject entry{{"time", check.time.toString(Qt::ISODate)},
                    {"server", check.serverName},
                    {"valid", check.problem.isEmpty()}};
  if (!check.problem.isEmpty()) entry["problem"] = check.problem;
  return entry;
}

void PrintJson(QTextStream& out, const QList<Verdict>& verdicts, bool trustGiven) {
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
    if (v.documentTimestamp) {
      entry["documentTimestamp"] = DocumentTimestampJson(*v.documentTimestamp);
    } else {
      entry["signer"] = v.check.signerCommonName;
      entry["organization"] = v.check.signerOrganization;
      entry["signingTime"] = v.signature.time;
      entry["timestamp"] = TimestampJson(v.check);
    }
    entry["wholeDocument"] = v.coverage == Coverage::kWhole;
    entry["changedAfter"] = v.coverage == Coverage::kLaterSigned    ? QStringLiteral("signatures")
                            : v.coverage == Coverage::kLaterChanged ? QStringLiteral("other")
                                                                    : QJsonValue(QJsonValue::Null);
    const bool trusted =
        v.documentTimestamp ? v.documentTimestamp->serverTrusted : v.check.chainTrusted;
    entry["trusted"] = trustGiven ? QJsonValue(trusted) : QJsonValue(QJsonValue::Null);
    if (!v.documentTimestamp) entry["level"] = sign::LevelName(v.level);
    list.append(entry);
  }
  out << QJsonDocument(list).toJson(QJsonDocument::Indented);
}

}  // namespace

int RunVerify(const QStringList& arguments, QTextStream& out, QTextStream&) {
  CommandOptions command(QString::fromUtf8(pdf::kVerifyUsage),
                         QStringLiteral("Lists every signature of a PDF document and whether it "
                                        "holds. Exits with 0 when every signature is intact."));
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
  ApplyDocumentTimestamps(path, verdicts);
  const bool trustGiven = parser.isSet(trustOption);
  if (parser.isSet(jsonOption)) {
    PrintJson(out, verdicts, trustGiven);
  } else {
    PrintText(out, verdicts, trustGiven);
  }
  const bool allIntact =
      std::all_of(verdicts.begin(), verdicts.end(), [](const Verdict& v) { return v.Intact(); });
  return allIntact ? kExitDone : kExitError;
}

}  // namespace sealmaker::cli
