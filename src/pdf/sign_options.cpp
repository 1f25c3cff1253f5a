// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdf/sign_options.h"

#include <QDateTime>
#include <QUrl>
#include <memory>

#include "cli/cli_error.h"
#include "document/pdf_stamper.h"
#include "sign/cms_signer.h"
#include "sign/password_source.h"
#include "sign/signing_identity.h"

namespace sealmaker::cli {

SigningOptionSet::SigningOptionSet()
    : sign_("sign", "sign the document with the seal as the signature's appearance", "ID.p12"),
      passwordFile_("sign-password-file",
                    "the PKCS#12 password's file (else SEALMAKER_P12_PASSWORD, else a prompt)",
                    "FILE"),
      reason_("reason", "the signature's reason", "TEXT"),
      location_("location", "where it was signed", "TEXT"),
      contact_("contact", "how to reach the signer", "TEXT"),
      timestamp_("tsa", "an RFC 3161 time-stamping server's URL", "URL") {}

std::vector<QCommandLineOption> SigningOptionSet::Options() const {
  return {sign_, passwordFile_, reason_, location_, contact_, timestamp_};
}

std::optional<SigningOptions> SigningOptionSet::Read(const QCommandLineParser& parser) const {
  if (!parser.isSet(sign_)) {
    for (const QCommandLineOption& option : Options()) {
      if (parser.isSet(option)) {
        throw UsageError(CliErrorCode::kSigningOptionAlone,
                         {QStringLiteral("--") + option.names().constFirst()});
      }
    }
    return std::nullopt;
  }
  SigningOptions options;
  options.identityFile = parser.value(sign_);
  options.passwordFile = parser.value(passwordFile_);
  options.reason = parser.value(reason_);
  options.location = parser.value(location_);
  options.contact = parser.value(contact_);
  options.timestampServer = parser.value(timestamp_);
  if (!options.timestampServer.isEmpty()) {
    const QUrl url(options.timestampServer, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https")) {
      throw UsageError(CliErrorCode::kTsaTakes);
    }
  }
  return options;
}

namespace {

sign::SecretText Password(const SigningOptions& options) {
  if (!options.passwordFile.isEmpty()) {
    return sign::ReadPassword(sign::PasswordFile{options.passwordFile});
  }
  if (qEnvironmentVariableIsSet("SEALMAKER_P12_PASSWORD")) {
    return sign::ReadPassword(sign::PasswordFromEnvironment{});
  }
  return sign::ReadPassword(
      sign::PasswordPrompt{QStringLiteral("Password for %1: ").arg(options.identityFile)});
}

}  // namespace

void PrepareSigning(document::PdfStamper& stamper, const SigningOptions& options) {
  const QDateTime now = QDateTime::currentDateTimeUtc();
  auto identity = std::make_shared<const sign::SigningIdentity>(
      sign::SigningIdentity::FromFile(options.identityFile, Password(options), now));
  sign::SignOptions signOptions;
  signOptions.timestampServer = QUrl(options.timestampServer);
  sign::PreparedSigner signer = sign::PrepareSigner(std::move(identity), signOptions);
  document::SignatureRequest request;
  request.reason = options.reason;
  request.location = options.location;
  request.contact = options.contact;
  request.time = now;
  request.reserveBytes = signer.reserveBytes;
  request.sign = std::move(signer.sign);
  stamper.Sign(std::move(request));
}

}  // namespace sealmaker::cli
