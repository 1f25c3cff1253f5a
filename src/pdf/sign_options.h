// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace sealmaker::document {
class PdfStamper;
}

namespace sealmaker::cli {

// The PAdES baseline level a signature is made to: B-B, B-T with a timestamp, B-LT with the
// validation data after it, B-LTA with a document timestamp over all of that.
enum class SignatureLevel { kB, kT, kLt, kLta };

// The level `text` names (--level), which --tsa must come with from B-T on: without --level,
// B-T with a server, else B-B. `revocationFiles` (--ocsp-response, --crl) belong to B-LT and
// B-LTA. Throws UsageError.
SignatureLevel ReadLevel(const QString& text, bool timestampServer, bool revocationFiles);

// What `stamp --sign` was given: the PKCS#12 file of the signer or the PKCS#11 URI of its key on a
// USB key, where its password or PIN comes from, and what the signature says.
struct SigningOptions {
  QString identityFile;  // a file, or a URI "pkcs11:..."
  // Empty: SEALMAKER_P12_PASSWORD (SEALMAKER_PIN for a token), else a prompt on the terminal.
  QString passwordFile;
  QString pkcs11Module;  // empty: the p11-kit proxy
  QString chainFile;     // PEM intermediates the file or token lacks; may be empty
  QString reason;
  QString location;
  QString contact;
  QString timestampServer;
  SignatureLevel level = SignatureLevel::kB;
  QStringList ocspResponseFiles;  // --ocsp-response, for offline B-LT signing
  QStringList crlFiles;           // --crl
};

// The options of signing, for `stamp`.
class SigningOptionSet {
 public:
  SigningOptionSet();
  std::vector<QCommandLineOption> Options() const;
  // The single-valued ones, for the parser's check against repeats.
  std::vector<QCommandLineOption> SingleOptions() const;
  // What the parsed arguments ask; nothing without --sign. Throws UsageError for signing
  // options without --sign.
  std::optional<SigningOptions> Read(const QCommandLineParser& parser) const;

 private:
  QCommandLineOption sign_;
  QCommandLineOption passwordFile_;
  QCommandLineOption pkcs11Module_;
  QCommandLineOption chain_;
  QCommandLineOption reason_;
  QCommandLineOption location_;
  QCommandLineOption contact_;
  QCommandLineOption timestamp_;
  QCommandLineOption level_;
  QCommandLineOption ocspResponse_;
  QCommandLineOption crl_;
};

// Sets `stamper` to sign with the identity of `options`: reads the password or PIN (never from
// the command line; a token's only when it asks for a login), loads the PKCS#12 file or finds
// the key on the token and checks it can sign, sizes the signature's room.
// Throws the signing layer's error (sign::SignError) or the document's that says why, as it
// stands; the password appears in no message.
void PrepareSigning(document::PdfStamper& stamper, const SigningOptions& options);

}  // namespace sealmaker::cli
