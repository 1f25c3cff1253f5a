// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdf/extend_command.h"

#include <QFileInfo>
#include <QUrl>

#include "cli/cli_error.h"
#include "cli/command_files.h"
#include "cli/command_line.h"
#include "cli/command_options.h"
#include "document/document_file.h"
#include "document/document_timestamp_update.h"
#include "document/dss_update.h"
#include "pdf/pdf_features.h"
#include "picture/file_io.h"
#include "sign/cms_signer.h"
#include "sign/revocation_collector.h"
#include "sign/signature_verifier.h"
#include "sign/timestamp_client.h"

namespace sealmaker::cli {
namespace {

// How long each server has to answer: a responder, a distribution point, the time-stamping
// server.
constexpr std::chrono::milliseconds kServerTimeout{30'000};

// Gathers the user's files into one set of options. The three loops only append, so a repeated
// option adds to what came before, and an option not given leaves its list empty.
sign::RevocationOptions RevocationOptionsOf(const LongTermRequest& request) {
  sign::RevocationOptions options;
  for (const QString& file : request.ocspResponseFiles)
    options.ocspResponses << sign::ReadOcspResponseFile(file);
  for (const QString& file : request.crlFiles)
    options.crls << sign::ReadCrlFile(file);
  for (const QString& file : request.chainFiles)
    options.certificates << sign::ReadTrustedCertificates(file);
  options.timeout = kServerTimeout;
  return options;
}

}  // namespace

// Returns the document unchanged for a level other than kLt and kLta, so a caller may pass a
// request of whatever level. Otherwise the collected validation data is appended first and, for
// kLta, a document timestamp after it.
QByteArray AddLongTermData(const QByteArray& pdf, const QString& name,
                           const LongTermRequest& request) {
  if (request.level != SignatureLevel::kLt && request.level != SignatureLevel::kLta) return pdf;
  // The files are read before the signatures are looked at and before validation data is
  // collected.
  const sign::RevocationOptions options = RevocationOptionsOf(request);
  const QList<QByteArray> values = document::SignatureValues(pdf, name);
  // An unsigned document is refused here, as there are no certificates to collect data for.
  if (values.isEmpty()) throw CliError(CliErrorCode::kNothingToExtend, {name});
  const sign::DssContents found = sign::CollectValidationData(values, options);
  QByteArray extended = document::AppendValidationData(
      pdf, name, {found.certificates, found.ocspResponses, found.crls});
  // The timestamp goes on `extended`, not on `pdf`: its bytes then cover the validation data just
  // added. CheckDocument counts a /DSS as covered only when the timestamp's own revision has it.
  if (request.level == SignatureLevel::kLta) {
    const QUrl server(request.timestampServer);
    // The token is made over the covered bytes, so the server is asked from within the callback
    // that receives them.
    extended = document::AppendDocumentTimestamp(
        extended, name, sign::kTimestampAllowanceBytes, [&server](const QByteArray& covered) {
          return sign::FetchTimestampToken(covered, server, kServerTimeout);
        });
  }
  return extended;
}

// Checks the whole command line before it reads the input, and writes only once the extended
// document is complete: an exception on the way leaves the output unwritten.
int RunExtend(const QStringList& arguments, QTextStream& out, QTextStream&) {
  CommandOptions command(
      QString::fromUtf8(pdf::kExtendUsage),
      QStringLiteral("Adds to a signed PDF document what keeps its signatures checkable for "
                     "years: the certificates and an OCSP response or CRL for each (B-LT), and a "
                     "document timestamp over everything (B-LTA). The document's bytes stay; "
                     "the additions are an update after them."));
  const QCommandLineOption outputOption({"o", "output"}, "the extended document", "OUT.pdf");
  const QCommandLineOption levelOption("level", "B-LT or B-LTA", "LEVEL");
  const QCommandLineOption tsaOption("tsa", "an RFC 3161 time-stamping server's URL (B-LTA)",
                                     "URL");
  const QCommandLineOption ocspOption("ocsp-response", "an OCSP response to embed, repeatable",
                                      "FILE");
  const QCommandLineOption crlOption("crl", "a CRL to embed, repeatable", "FILE");
  const QCommandLineOption chainOption(
      "chain", "certificates that complete the signers' chains, as their root (PEM), repeatable",
      "CA.pem");
  command.Add({outputOption, levelOption, tsaOption, ocspOption, crlOption, chainOption});
  command.AddPositional(QStringLiteral("IN.pdf"), QStringLiteral("the signed document"));
  const QCommandLineParser& parser = command.Parser();
  if (!command.Parse(arguments, {outputOption, levelOption, tsaOption}, out)) return kExitDone;
  const QStringList positional = parser.positionalArguments();
  if (positional.size() != 1) {
    throw UsageError(CliErrorCode::kTakesOneDocument, {QStringLiteral("extend")});
  }
  if (!parser.isSet(outputOption)) throw UsageError(CliErrorCode::kExtendNeedsOutput);
  LongTermRequest request;
  // Without --level the value is empty and fails the test below, so the option is required. The
  // comparison is case-sensitive: "b-lt" is refused.
  const QString level = parser.value(levelOption);
  if (level != u"B-LT" && level != u"B-LTA") throw UsageError(CliErrorCode::kExtendLevel);
  request.level = level == u"B-LT" ? SignatureLevel::kLt : SignatureLevel::kLta;
  // Kept for B-LT too, where it is neither checked here nor used by AddLongTermData.
  request.timestampServer = parser.value(tsaOption);
  if (request.level == SignatureLevel::kLta) {
    const QUrl url(request.timestampServer, QUrl::StrictMode);
    // An empty URL is also an invalid one, so this test comes first to report the missing option
    // by itself.
    if (request.timestampServer.isEmpty()) {
      throw UsageError(CliErrorCode::kLevelNeedsTsa, {level});
    }
    if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https")) {
      throw UsageError(CliErrorCode::kTsaTakes);
    }
  }
  request.ocspResponseFiles = parser.values(ocspOption);
  request.crlFiles = parser.values(crlOption);
  request.chainFiles = parser.values(chainOption);
  const QString& input = positional[0];
  const QString output = parser.value(outputOption);
  // Standard streams are left out because they name no file to compare. Otherwise the result would
  // replace the signed original.
  if (!IsStandardStream(input) && !IsStandardStream(output) && picture::SameFile(input, output)) {
    throw CliError(CliErrorCode::kOutputIsInput, {output});
  }
  const picture::Bytes bytes = ReadInput(input, document::kDocumentFileLimit);
  // The name by which errors such as kNothingToExtend refer to the document.
  const QString name =
      IsStandardStream(input) ? QStringLiteral("standard input") : QFileInfo(input).fileName();
  const QByteArray pdf(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<qsizetype>(bytes.size()));
  WriteOutput(output, AddLongTermData(pdf, name, request));
  return kExitDone;
}

}  // namespace sealmaker::cli
