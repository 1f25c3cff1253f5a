// SPDX-License-Identifier: GPL-3.0-or-later
#include "sign/cms_signer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstring>

#include "openssl_command.h"
#include "sign/sign_error.h"
#include "sign/signature_verifier.h"
#include "test_pki.h"

namespace sealmaker::sign {
namespace {

using testing::CertificateDer;
using testing::CertificatePem;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::Pki;
using testing::RunOpenSsl;
using testing::TestIdentity;
using testing::WriteFile;

// The signer and the verifier work on plain bytes, so this only has to look like a PDF; the
// signature placeholder is ordinary content here.
const QByteArray kDocument =
    "%PDF-1.7\n1 0 obj << /Type /Catalog >> endobj\n<signature here>\n%%EOF\n";

// Passes the key through a PKCS#12 container, the way a user's identity file is read. The CA
// certificate is packed along with the signer's, which is how it later gets into the signatures.
// The password is copied without its terminating zero.
SigningIdentity IdentityOf(const TestIdentity& made) {
  const char* password = testing::kTestPassword;
  return SigningIdentity::FromPkcs12(
      testing::MakePkcs12(made.key.get(), made.certificate.get(), {Pki().ca.certificate.get()}),
      SecretText(std::vector<char>(password, password + std::strlen(password))),
      QStringLiteral("test.p12"));
}

// Made once, on the first call, and kept for the whole run, so references to it stay valid. The
// shared test CA issues it, so one trusted list serves both signers.
const TestIdentity& EcdsaSigner() {
  static const TestIdentity made = testing::MakeIdentity({.commonName = "ECDSA signer",
                                                          .organization = "Sealmaker Tests",
                                                          .key = testing::TestKey::kEcP256},
                                                         &Pki().ca);
  return made;
}

// Lists only the CA and not the signers, so a trusted result has to come from building the chain
// up to it.
QList<QByteArray> TrustTheCa() {
  return {CertificateDer(Pki().ca.certificate.get())};
}

struct Signer {
  const char* name;
  // A reference, not a copy: the identity must outlive the Signer.
  const TestIdentity& made;
};
// RSA and ECDSA go through the same checks, because their signature values differ in form and
// ECDSA's also in length.
std::vector<Signer> Signers() {
  return {{"RSA", Pki().signer}, {"ECDSA", EcdsaSigner()}};
}

TEST(CmsSigner, SignatureVerifiesWithItsChainAndCarriesTheSigningCertificate) {
  for (const Signer& s : Signers()) {
    SCOPED_TRACE(s.name);
    const SigningIdentity identity = IdentityOf(s.made);
    const QByteArray cms = SignContent(identity, ContentOf(kDocument));
    const SignatureCheck check = VerifySignature(cms, ContentOf(kDocument), TrustTheCa());
    EXPECT_TRUE(check.digestMatches);
    EXPECT_TRUE(check.signatureVerifies);
    EXPECT_TRUE(check.chainTrusted) << check.chainProblem.toStdString();
    EXPECT_TRUE(check.signingCertificateV2);
    // Level B goes together with the signing-certificate-v2 attribute checked above; the signature
    // without it further down reads as kNone.
    EXPECT_EQ(check.level, BaselineLevel::kB);
    EXPECT_EQ(check.signerCommonName, identity.CommonName());
    EXPECT_EQ(check.signerOrganization, identity.Organization());
    EXPECT_EQ(check.signerCertificateDer, identity.CertificateDer());
    EXPECT_FALSE(check.signingTime.isValid());  // PAdES keeps the claimed time in /M
    EXPECT_FALSE(check.hasTimestamp);
  }
}

// OpenSSL's own reading, apart from the library's: the signature verifies, is detached, and
// has signing-certificate-v2 and no signing-time among its signed attributes.
TEST(CmsSigner, OpensslCommandVerifiesTheSignature) {
  QTemporaryDir dir;
  const QString data = WriteFile(dir.filePath("data"), kDocument);
  const QString ca = WriteFile(dir.filePath("ca.pem"), CertificatePem(Pki().ca.certificate.get()));
  for (const Signer& s : Signers()) {
    SCOPED_TRACE(s.name);
    const QString signature = WriteFile(dir.filePath("signature.der"),
                                        SignContent(IdentityOf(s.made), ContentOf(kDocument)));
    // The signature is detached, so -content supplies the signed bytes. Without -binary the
    // command would convert the document's bare line feeds to CRLF and the digest would no longer
    // match. With -purpose any, the certificate is not held to the S/MIME signing purpose that the
    // command checks by default.
    const testing::CommandResult verified =
        RunOpenSsl({"cms", "-verify", "-binary", "-content", data, "-inform", "DER", "-in",
                    signature, "-CAfile", ca, "-purpose", "any", "-out", dir.filePath("out")});
    EXPECT_EQ(verified.exitCode, 0) << verified.err.toStdString();
    const testing::CommandResult printed =
        RunOpenSsl({"cms", "-cmsout", "-print", "-inform", "DER", "-in", signature});
    // Stops here on failure, since the text checks below need the printed structure.
    ASSERT_EQ(printed.exitCode, 0) << printed.err.toStdString();
    EXPECT_THAT(printed.out.toStdString(), HasSubstr("eContent: <ABSENT>"));
    EXPECT_THAT(printed.out.toStdString(), HasSubstr("id-smime-aa-signingCertificateV2"));
    EXPECT_THAT(printed.out.toStdString(), HasSubstr("pkcs7-data"));
    EXPECT_THAT(printed.out.toStdString(), Not(HasSubstr("signingTime")));
  }
}

TEST(CmsSigner, AnyChangeToTheContentBreaksTheSignature) {
  const QByteArray cms = SignContent(IdentityOf(Pki().signer), ContentOf(kDocument));
  QByteArray changed = kDocument;
  // Flips the lowest bit of one byte: the '/' (0x2F) before "Type" becomes '.' (0x2E), while the
  // length stays the same.
  changed[20] = static_cast<char>(changed[20] ^ 0x01);
  // One changed bit, one byte more, one byte less and no content at all.
  const QByteArray changes[] = {changed, kDocument + " ", kDocument.chopped(1), QByteArray()};
  for (const QByteArray& content : changes) {
    SCOPED_TRACE(content.toStdString());
    const SignatureCheck check = VerifySignature(cms, ContentOf(content), TrustTheCa());
    EXPECT_FALSE(check.digestMatches);
    EXPECT_TRUE(check.signatureVerifies);  // the signed attributes themselves are untouched
    // Intact() needs the digest to match as well; a valid signature over the attributes is not
    // enough.
    EXPECT_FALSE(check.Intact());
  }
}

// A PDF signature covers two byte ranges around its own value: the digest does not depend on
// how the bytes are cut, and the digest alone signs the same way.
TEST(CmsSigner, ContentInPiecesSignsAsTheWhole) {
  const SigningIdentity identity = IdentityOf(Pki().signer);
  // The content is a function that hands its bytes to a sink. It is run several times below, so it
  // must deliver the same bytes on each run. The empty piece in the middle must leave the digest
  // unchanged.
  const SignedContent pieces = [](const ContentSink& sink) {
    sink(QByteArrayView(kDocument).first(10));
    sink(QByteArrayView());
    sink(QByteArrayView(kDocument).sliced(10));
  };
  EXPECT_EQ(Sha256Of(pieces), Sha256Of(ContentOf(kDocument)));
  // Signs the pieces and verifies the whole; the next check signs the whole's digest and verifies
  // the pieces.
  EXPECT_TRUE(VerifySignature(SignContent(identity, pieces), ContentOf(kDocument)).Intact());
  EXPECT_TRUE(
      VerifySignature(SignDigest(identity, Sha256Of(ContentOf(kDocument))), pieces).Intact());
}

TEST(CmsSigner, ChainIsTrustedOnlyUpToATrustedCertificate) {
  // One signature serves all cases, so only the trusted list decides the outcome.
  const QByteArray cms = SignContent(IdentityOf(Pki().signer), ContentOf(kDocument));
  const TestIdentity otherCa = testing::MakeIdentity(
      {.commonName = "Other CA", .keyUsage = "critical,keyCertSign", .authority = true});
  // The last case shows that a trusted certificate need not be a root: trusting the signer's own
  // certificate ends the chain at once.
  const struct {
    const char* name;
    QList<QByteArray> trusted;
    bool chainTrusted;
    const char* problem;
  } cases[] = {
      {"nothing trusted", {}, false, "no trusted certificates were given"},
      // The signature carries the test CA: the chain ends there, untrusted.
      {"another CA",
       {CertificateDer(otherCa.certificate.get())},
       false,
       "self-signed certificate in certificate chain"},
      {"the CA", TrustTheCa(), true, ""},
      {"the signer itself", {CertificateDer(Pki().signer.certificate.get())}, true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SignatureCheck check = VerifySignature(cms, ContentOf(kDocument), c.trusted);
    // Integrity does not depend on trust, so it holds even where the chain is refused.
    EXPECT_TRUE(check.Intact());
    EXPECT_EQ(check.chainTrusted, c.chainTrusted);
    EXPECT_EQ(check.chainProblem.toStdString(), c.problem);
  }
}

// A signature made elsewhere: the openssl command's carries a signing time and no
// signing-certificate-v2.
TEST(CmsSigner, ReadsSignaturesOfOtherSigners) {
  QTemporaryDir dir;
  const TestIdentity& signer = Pki().signer;
  // Signing with SHA-512 makes the verifier take the digest algorithm from the signature, where
  // this library's own signatures use SHA-256.
  const testing::CommandResult made = RunOpenSsl(
      {"cms", "-sign", "-binary", "-in", WriteFile(dir.filePath("data"), kDocument), "-signer",
       WriteFile(dir.filePath("signer.pem"), CertificatePem(signer.certificate.get())), "-inkey",
       WriteFile(dir.filePath("key.pem"), testing::KeyPem(signer.key.get())), "-outform", "DER",
       "-md", "sha512"});
  ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
  const SignatureCheck check = VerifySignature(made.out, ContentOf(kDocument), TrustTheCa());
  EXPECT_TRUE(check.Intact());
  // The command adds only the signer's certificate by default, so the CA has to come from the
  // trusted list.
  EXPECT_TRUE(check.chainTrusted);
  EXPECT_TRUE(check.signingTime.isValid());
  EXPECT_FALSE(check.signingCertificateV2);
  EXPECT_EQ(check.level, BaselineLevel::kNone);
  EXPECT_EQ(check.signerCommonName, QStringLiteral("张三"));
}

TEST(CmsSigner, RefusesWhatItCannotSignOrRead) {
  const SigningIdentity identity = IdentityOf(Pki().signer);
  const QByteArray cms = SignContent(identity, ContentOf(kDocument));
  // The expected messages are matched as substrings. The "no room" text starts at "bytes" because
  // the actual size comes before it and is not fixed. That case passes a valid 32-byte digest, so
  // only the limit of 100 can stop it. Half of a DER structure fails like random text, as its
  // outer length promises more bytes than are there.
  const struct {
    const char* name;
    std::function<void()> call;
    const char* message;
  } cases[] = {
      {"short digest", [&] { SignDigest(identity, QByteArray(31, 'x')); },
       "Cannot sign: a SHA-256 digest has 32 bytes, not 31."},
      {"no room", [&] { SignDigest(identity, QByteArray(32, 'x'), {.maxBytes = 100}); },
       "bytes, more than the 100 bytes reserved for it."},
      {"not DER", [] { VerifySignature("not a signature", ContentOf(kDocument)); },
       "The signature is not a detached CMS signature: its bytes are not a CMS structure."},
      {"cut short", [&] { VerifySignature(cms.first(cms.size() / 2), ContentOf(kDocument)); },
       "The signature is not a detached CMS signature: its bytes are not a CMS structure."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Only SignError is caught; an exception of another type leaves the loop and fails the test. A
    // call that returns normally is reported as a failure too.
    try {
      c.call();
      ADD_FAILURE() << "no error";
    } catch (const SignError& error) {
      EXPECT_THAT(error.what(), HasSubstr(c.message));
    }
  }
}

// The room the PDF reserves holds the signature, ECDSA's varying length included.
TEST(CmsSigner, EstimateHoldsEverySignature) {
  for (const Signer& s : Signers()) {
    SCOPED_TRACE(s.name);
    const SigningIdentity identity = IdentityOf(s.made);
    // The estimate takes no digest, so it must hold for whatever digest is signed later.
    const qsizetype estimate = EstimateSignatureSize(identity);
    // Eight different digests give ECDSA several chances to vary: DER stores its two numbers
    // without leading zeros and adds a zero byte when the top bit is set, so the size shifts by a
    // few bytes.
    for (char fill = 0; fill < 8; ++fill) {
      const qsizetype size = SignDigest(identity, QByteArray(32, fill)).size();
      EXPECT_LE(size, estimate);
      EXPECT_GT(size, estimate - 100);  // not far more than needed
    }
    const qsizetype withTimestamp =
        EstimateSignatureSize(identity, {.timestampServer = QUrl("http://127.0.0.1:9/")});
    EXPECT_GE(withTimestamp, estimate + 8192);  // a token with its certificates, without asking
  }
}

}  // namespace
}  // namespace sealmaker::sign
