// SPDX-License-Identifier: GPL-3.0-or-later
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTemporaryDir>
#include <cstring>

#include "local_tsa.h"
#include "openssl_command.h"
#include "sign/cms_signer.h"
#include "sign/openssl_handles.h"
#include "sign/sign_error.h"
#include "sign/signature_verifier.h"
#include "test_pki.h"

namespace sealmaker::sign {
namespace {

using ::testing::HasSubstr;
using testing::LocalTsa;
using ::testing::Not;
using testing::Pki;
using testing::RunOpenSsl;
using ::testing::StartsWith;
using testing::WriteFile;

// Signs a small document against local time-stamping servers that answer correctly or wrongly, and
// checks the result with the project's verifier and, for the good case, with the openssl command
// as well. A test starts a LocalTsa, passes its Url() to SignContent in the options, and gets back
// either a CMS or a SignError whose text it compares. ReadStamped takes the raw signature value
// and token out of a CMS, to hand them to openssl or to move the token onto another signature.
// Keys and certificates come from the shared Pki(), whose CA serves as the trust anchor.
const QByteArray kDocument = "%PDF-1.7\n% a contract to stamp\n%%EOF\n";

// The identity goes through a PKCS#12 file built in memory with the CA certificate inside, so
// signing starts from an import. The password is copied without its terminating NUL.
SigningIdentity Signer() {
  const char* password = testing::kTestPassword;
  const testing::TestIdentity& made = Pki().signer;
  return SigningIdentity::FromPkcs12(
      testing::MakePkcs12(made.key.get(), made.certificate.get(), {Pki().ca.certificate.get()}),
      SecretText(std::vector<char>(password, password + std::strlen(password))),
      QStringLiteral("test.p12"));
}

// The signature value and the attached token of `cms`, read with OpenSSL for the openssl
// command to check.
struct Stamped {
  QByteArray signatureValue;
  // The whole DER encoding of the token; empty when the signer carries none.
  QByteArray token;
};
// `cms` must hold at least one signer, as index 0 is read. The get0 pointers belong to `parsed`,
// so the bytes are copied out before it is freed on return.
Stamped ReadStamped(const QByteArray& cms) {
  const unsigned char* in = Bytes(cms);
  const Cms parsed(d2i_CMS_ContentInfo(nullptr, &in, cms.size()));
  CMS_SignerInfo* signer = sk_CMS_SignerInfo_value(CMS_get0_SignerInfos(parsed.get()), 0);
  const ASN1_OCTET_STRING* value = CMS_SignerInfo_get0_signature(signer);
  // With -3 the lookup gives null unless the attribute occurs exactly once with a single value, so
  // a doubled token is not taken for a good one.
  const auto* token = static_cast<const ASN1_STRING*>(CMS_unsigned_get0_data_by_OBJ(
      signer, OBJ_txt2obj("1.2.840.113549.1.9.16.2.14", 1), -3, V_ASN1_SEQUENCE));
  const auto bytes = [](const ASN1_STRING* s) {
    return s == nullptr ? QByteArray()
                        : QByteArray(reinterpret_cast<const char*>(ASN1_STRING_get0_data(s)),
                                     ASN1_STRING_length(s));
  };
  return {bytes(value), bytes(token)};
}

TEST(Timestamp, TokenOverTheSignatureValueMakesBaselineT) {
  LocalTsa tsa(LocalTsa::Answer::kToken);
  const SigningIdentity identity = Signer();
  SignOptions options{.timestampServer = tsa.Url()};
  // The estimate takes the options as well as the identity, so the server has to be set in them
  // beforehand.
  options.maxBytes = EstimateSignatureSize(identity, options);
  const QByteArray cms = SignContent(identity, ContentOf(kDocument), options);
  const SignatureCheck check = VerifySignature(
      cms, ContentOf(kDocument), {testing::CertificateDer(Pki().ca.certificate.get())});
  EXPECT_TRUE(check.Intact());
  EXPECT_TRUE(check.chainTrusted) << check.chainProblem.toStdString();
  EXPECT_TRUE(check.hasTimestamp);
  EXPECT_TRUE(check.timestampImprintMatches);
  EXPECT_TRUE(check.timestampIntact);
  EXPECT_TRUE(check.timestampTrusted);
  EXPECT_TRUE(check.timestampTime.isValid());
  EXPECT_EQ(check.level, BaselineLevel::kT);
  // One signature costs one request.
  EXPECT_EQ(tsa.RequestsSeen(), 1);

  // The openssl command agrees: the signature still verifies, and the token stamps its value.
  QTemporaryDir dir;
  const Stamped stamped = ReadStamped(cms);
  const QString ca =
      WriteFile(dir.filePath("ca.pem"), testing::CertificatePem(Pki().ca.certificate.get()));
  // -token_in says that the input is a bare token, not a full response. openssl hashes the -data
  // file itself and compares that with the token's imprint, so the file must hold the signature
  // value, not the document.
  const testing::CommandResult token = RunOpenSsl(
      {"ts", "-verify", "-data", WriteFile(dir.filePath("value"), stamped.signatureValue), "-in",
       WriteFile(dir.filePath("token.der"), stamped.token), "-token_in", "-CAfile", ca});
  EXPECT_EQ(token.exitCode, 0) << token.out.toStdString() << token.err.toStdString();
  EXPECT_THAT(token.out.toStdString(), HasSubstr("Verification: OK"));
  // The document is handed over with -content because the signature is checked as detached.
  // -binary keeps its line endings untranslated, and -purpose any lifts the default demand for an
  // S/MIME signing certificate.
  const testing::CommandResult signature = RunOpenSsl(
      {"cms", "-verify", "-binary", "-content", WriteFile(dir.filePath("data"), kDocument),
       "-inform", "DER", "-in", WriteFile(dir.filePath("cms.der"), cms), "-CAfile", ca, "-purpose",
       "any", "-out", dir.filePath("out")});
  EXPECT_EQ(signature.exitCode, 0) << signature.err.toStdString();
}

// A token that is no longer over the signature value does not make B-T.
TEST(Timestamp, TokenOfAnotherSignatureDoesNotHold) {
  LocalTsa tsa(LocalTsa::Answer::kToken);
  const SigningIdentity identity = Signer();
  const QByteArray stamped =
      SignContent(identity, ContentOf(kDocument), {.timestampServer = tsa.Url()});
  // Signed without a server, so the token added below is the only one it has.
  const QByteArray other = SignContent(identity, ContentOf("other content"));
  // The other signature with this one's token: the token's bytes replace nothing else.
  const QByteArray token = ReadStamped(stamped).token;
  const unsigned char* in = Bytes(other);
  const Cms parsed(d2i_CMS_ContentInfo(nullptr, &in, other.size()));
  CMS_SignerInfo* signer = sk_CMS_SignerInfo_value(CMS_get0_SignerInfos(parsed.get()), 0);
  // Unsigned attributes lie outside what the signature covers, so adding one leaves the signature
  // itself valid.
  ASSERT_EQ(CMS_unsigned_add1_attr_by_NID(signer, NID_id_smime_aa_timeStampToken, V_ASN1_SEQUENCE,
                                          token.constData(), static_cast<int>(token.size())),
            1);
  const SignatureCheck check =
      VerifySignature(ToDer(i2d_CMS_ContentInfo, parsed.get()), ContentOf("other content"));
  EXPECT_TRUE(check.Intact());
  EXPECT_TRUE(check.hasTimestamp);
  // The token's own signature is still good; only its imprint gives away that it belongs
  // elsewhere, and that alone keeps the level at B.
  EXPECT_TRUE(check.timestampIntact);
  EXPECT_FALSE(check.timestampTrusted);  // nothing trusted
  EXPECT_FALSE(check.timestampImprintMatches);
  EXPECT_EQ(check.level, BaselineLevel::kB);
}

TEST(Timestamp, ServerThatFailsIsAClearError) {
  const SigningIdentity identity = Signer();
  // Listening briefly gets a free port from the system. The number must be read before close(),
  // after which a connection to it is refused.
  QTcpServer closed;
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
  const QUrl closedUrl(QStringLiteral("http://127.0.0.1:%1/tsa").arg(closed.serverPort()));
  closed.close();
  // Each message is the part that follows the server's name. The 0.5 seconds come from the 500 ms
  // timeout set below, and 1048576 bytes are 1 MiB.
  const struct {
    LocalTsa::Answer answer;
    const char* message;
  } cases[] = {
      {LocalTsa::Answer::kRefusal,
       "refused the request (rejection: Message digest algorithm is not supported; "
       "unsupported algorithm)."},
      {LocalTsa::Answer::kHttp500, "answered with HTTP status 500 (Internal Server Error)."},
      {LocalTsa::Answer::kGarbage, "answered with something that is not a timestamp response."},
      {LocalTsa::Answer::kHuge,
       "answered with more than 1048576 bytes; a timestamp response is a few KB."},
      {LocalTsa::Answer::kOtherData, "sent a token for other data than the signature."},
      {LocalTsa::Answer::kSilence, "did not answer within 0.5 seconds."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    LocalTsa tsa(c.answer);
    QUrl url = tsa.Url();
    // The request URL carries a password, while the expected text is built from tsa.Url() without
    // it: an error must name the server but not leak the credentials.
    url.setUserInfo(QStringLiteral("user:test-only-secret"));
    try {
      SignContent(identity, ContentOf(kDocument),
                  {.timestampServer = url, .timestampTimeout = std::chrono::milliseconds(500)});
      // Records the failure without leaving the test, so the remaining cases still run.
      ADD_FAILURE() << "signed";
    } catch (const SignError& error) {
      const std::string server =
          "The timestamp server \"" + tsa.Url().toString().toStdString() + "\" ";
      EXPECT_THAT(error.what(), StartsWith(server));
      EXPECT_THAT(error.what(), HasSubstr(c.message));
      EXPECT_THAT(error.what(), Not(HasSubstr("test-only-secret")));
    }
    // A bad answer is not retried.
    EXPECT_EQ(tsa.RequestsSeen(), 1);
  }
  // Kept out of the table because no LocalTsa runs here whose requests could be counted.
  try {
    SignContent(identity, ContentOf(kDocument), {.timestampServer = closedUrl});
    ADD_FAILURE() << "signed";
  } catch (const SignError& error) {
    EXPECT_THAT(error.what(), HasSubstr("cannot be reached: Connection refused"));
  }
}

// RSA PKCS#1 v1.5 signs the same digest to the same value, so a server that replays an earlier
// answer sends a token with the right imprint: only the nonce tells it apart.
TEST(Timestamp, ReplayedAnswerIsRefusedByItsNonce) {
  LocalTsa tsa(LocalTsa::Answer::kFirstAnswer);
  const SigningIdentity identity = Signer();
  const SignOptions options{.timestampServer = tsa.Url()};
  // The first signing has to succeed, since its answer is the one replayed to the second.
  EXPECT_NO_THROW(SignContent(identity, ContentOf(kDocument), options));
  try {
    SignContent(identity, ContentOf(kDocument), options);
    ADD_FAILURE() << "signed with a replayed token";
  } catch (const SignError& error) {
    EXPECT_THAT(error.what(), HasSubstr("sent a token that answers another request (its nonce "
                                        "differs)."));
  }
}

}  // namespace
}  // namespace sealmaker::sign
