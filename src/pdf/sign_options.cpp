// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdf/sign_options.h"

#include <QDateTime>
#include <QUrl>
#include <memory>

#include "cli/cli_error.h"
#include "document/pdf_stamper.h"
#include "sign/cms_signer.h"
#include "sign/password_source.h"
#include "sign/pkcs11_certificates.h"
#include "sign/pkcs11_uri.h"
#include "sign/signature_verifier.h"
#include "sign/signing_identity.h"

namespace sealmaker::cli {

// Defines the command line's signing options, turns what was given into SigningOptions and readies
// a stamper to sign with them. Read checks how the options combine and opens no file; the
// certificates, the password or PIN and the key are reached only in PrepareSigning. That must run
// before the stamper writes, since it hands over the request that the signature is made from.
SigningOptionSet::SigningOptionSet()
    : sign_("sign",
            "sign the document with the seal as the signature's appearance, with the key of a "
            "PKCS#12 file or on a USB key (a PKCS#11 URI)",
            "ID.p12|pkcs11:URI"),
      passwordFile_("sign-password-file",
                    "the PKCS#12 password's or the token PIN's file (else SEALMAKER_P12_PASSWORD "
                    "or SEALMAKER_PIN, else a prompt)",
                    "FILE"),
      pkcs11Module_("pkcs11-module",
                    "the PKCS#11 module that reaches the token of --sign pkcs11:... (else the "
                    "p11-kit proxy)",
                    "PATH"),
      chain_("chain", "PEM certificates of the intermediates the signer's file or token lacks",
             "FILE"),
      reason_("reason", "the signature's reason", "TEXT"),
      location_("location", "where it was signed", "TEXT"),
      contact_("contact", "how to reach the signer", "TEXT"),
      timestamp_("tsa", "an RFC 3161 time-stamping server's URL", "URL"),
      level_("level", "B-B, B-T, B-LT (with validation data) or B-LTA (and a document timestamp)",
             "LEVEL"),
      ocspResponse_("ocsp-response", "an OCSP response to embed (offline B-LT), repeatable",
                    "FILE"),
      crl_("crl", "a CRL to embed (offline B-LT), repeatable", "FILE") {}

std::vector<QCommandLineOption> SigningOptionSet::Options() const {
  // The stamp command registers these with its parser, and Read goes through the same list for
  // options given without --sign, so a new signing option has to be added here too.
  return {sign_,    passwordFile_, pkcs11Module_, chain_,        reason_, location_,
          contact_, timestamp_,    level_,        ocspResponse_, crl_};
}

std::vector<QCommandLineOption> SigningOptionSet::SingleOptions() const {
  return {sign_,     passwordFile_, pkcs11Module_, chain_, reason_,
          location_, contact_,      timestamp_,    level_};
}

// Starts from the level the server implies, lets the text override it, then checks the result
// against what else was given. --tsa alone gives kT; "B-B" with a server stays kB.
SignatureLevel ReadLevel(const QString& text, bool timestampServer, bool revocationFiles) {
  SignatureLevel level = timestampServer ? SignatureLevel::kT : SignatureLevel::kB;
  if (text == u"B-B")
    level = SignatureLevel::kB;
  else if (text == u"B-T")
    level = SignatureLevel::kT;
  else if (text == u"B-LT")
    level = SignatureLevel::kLt;
  else if (text == u"B-LTA")
    level = SignatureLevel::kLta;
  else if (!text.isEmpty())
    throw UsageError(CliErrorCode::kLevelTakes, {text});
  // Without a server the default is kB, so this is reached only by a level the user wrote, and the
  // message has a text to name.
  if (level != SignatureLevel::kB && !timestampServer) {
    throw UsageError(CliErrorCode::kLevelNeedsTsa, {text});
  }
  // The check is on the final level: --crl with --tsa but no --level ends at kT and is refused.
  if (revocationFiles && level != SignatureLevel::kLt && level != SignatureLevel::kLta) {
    throw UsageError(CliErrorCode::kRevocationFilesNeedLevel,
                     {QStringLiteral("--ocsp-response and --crl")});
  }
  return level;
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
  options.pkcs11Module = parser.value(pkcs11Module_);
  options.chainFile = parser.value(chain_);
  // The module path is used only on the way to a token; with a PKCS#12 file it would be ignored
  // without a word.
  if (parser.isSet(pkcs11Module_) && !sign::Pkcs11Uri::Names(options.identityFile)) {
    throw UsageError(CliErrorCode::kModuleWithoutToken);
  }
  options.reason = parser.value(reason_);
  options.location = parser.value(location_);
  options.contact = parser.value(contact_);
  options.timestampServer = parser.value(timestamp_);
  options.ocspResponseFiles = parser.values(ocspResponse_);
  options.crlFiles = parser.values(crl_);
  options.level = ReadLevel(parser.value(level_), parser.isSet(timestamp_),
                            parser.isSet(ocspResponse_) || parser.isSet(crl_));
  if (!options.timestampServer.isEmpty()) {
    const QUrl url(options.timestampServer, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https")) {
      throw UsageError(CliErrorCode::kTsaTakes);
    }
  }
  return options;
}

namespace {

// The first source present wins: the file, then the environment, then the prompt. A variable that
// is set but empty still counts as set, so no prompt follows.
sign::SecretText Password(const SigningOptions& options) {
  if (!options.passwordFile.isEmpty()) {
    return sign::ReadPassword(sign::PasswordFile{options.passwordFile});
  }
  if (qEnvironmentVariableIsSet(sign::kPasswordVariable)) {
    return sign::ReadPassword(sign::PasswordFromEnvironment{});
  }
  return sign::ReadPassword(
      sign::PasswordPrompt{QStringLiteral("Password for %1: ").arg(options.identityFile)});
}

// A token's PIN, from the same places as a password, with a variable of its own: a script may
// sign with both kinds.
sign::SecretText Pin(const SigningOptions& options, const QString& shownUri) {
  if (!options.passwordFile.isEmpty()) {
    return sign::ReadPassword(sign::PasswordFile{options.passwordFile});
  }
  if (qEnvironmentVariableIsSet(sign::kPinVariable)) {
    return sign::ReadPassword(sign::PasswordFromEnvironment{sign::kPinVariable});
  }
  return sign::ReadPassword(
      sign::PasswordPrompt{QStringLiteral("PIN for %1: ").arg(shownUri), sign::kPinVariable});
}

sign::SigningIdentity Identity(const SigningOptions& options, const QDateTime& now) {
  // Read before either branch, and so before a password or PIN is asked for.
  const QList<QByteArray> chain = options.chainFile.isEmpty()
                                      ? QList<QByteArray>()
                                      : sign::ReadTrustedCertificates(options.chainFile);
  if (sign::Pkcs11Uri::Names(options.identityFile)) {
    // Read first, so that a URI holding a PIN is refused before anything is asked or loaded.
    const QString shown = sign::Pkcs11Uri::Parse(options.identityFile).Shown();
    // The PIN is passed as a callback, to be asked for only if needed. It holds references to the
    // options and to a local string, so it must not be called after this function returns.
    return sign::SigningIdentity::FromToken(
        options.identityFile, sign::Pkcs11ModuleFor(options.pkcs11Module),
        [&options, &shown] { return Pin(options, shown); }, chain, now);
  }
  // Here the password is read at once, before the file is loaded.
  sign::SigningIdentity identity =
      sign::SigningIdentity::FromFile(options.identityFile, Password(options), now);
  identity.AddChain(chain);
  return identity;
}

}  // namespace

void PrepareSigning(document::PdfStamper& stamper, const SigningOptions& options) {
  // One moment serves both the identity's check and the signing time in the request, so the two
  // cannot differ.
  const QDateTime now = QDateTime::currentDateTimeUtc();
  // Shared ownership lets the signer keep the identity after this function returns, as signing
  // happens later, when the stamper writes.
  auto identity = std::make_shared<const sign::SigningIdentity>(Identity(options, now));
  sign::SignOptions signOptions;
  // The level is not passed on: for B-LT and B-LTA the stamp command adds the further data to the
  // finished document.
  signOptions.timestampServer = QUrl(options.timestampServer);
  sign::PreparedSigner signer = sign::PrepareSigner(std::move(identity), signOptions);
  document::SignatureRequest request;
  request.reason = options.reason;
  request.location = options.location;
  request.contact = options.contact;
  request.time = now;
  // The room for a PDF signature is fixed before the signature exists, because the signed byte
  // range runs around it; the signer therefore states its size in advance.
  request.reserveBytes = signer.reserveBytes;
  request.sign = std::move(signer.sign);
  stamper.Sign(std::move(request));
}

}  // namespace sealmaker::cli
