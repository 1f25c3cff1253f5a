// SPDX-License-Identifier: GPL-3.0-or-later
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimeZone>
#include <cstring>

#include "local_tsa.h"
#include "openssl_command.h"
#include "sign/cms_signer.h"
#include "sign/document_timestamp.h"
#include "sign/openssl_handles.h"
#include "sign/sign_error.h"
#include "sign/signature_verifier.h"
#include "test_pki.h"
#include "token_maker.h"

namespace sealmaker::sign {
namespace {

using ::testing::HasSubstr;
using testing::LocalTsa;
using testing::MakeTimestampToken;
using ::testing::Not;
using testing::Pki;
using testing::RunOpenSsl;
using ::testing::StartsWith;
using testing::WriteFile;

// The same bytes go to signing, to verification and, as a file, to the openssl command. Its line
// ends are bare \n, so a step that rewrote them as \r\n would change the digest and break the
// signature checks.
const QByteArray kDocument = "%PDF-1.7\n% a contract to stamp\n%%EOF\n";

// Takes the test signer through a PKCS#12 file instead of using its key directly, with the
// authority's certificate stored beside it. MakePkcs12 encrypts with kTestPassword by default, so
// the password given here has to be the same constant; strlen leaves its closing zero out of the
// secret.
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
  QByteArray token;
};
// Reads the first signer only, so `cms` must be DER that parses and has at least one signer. Both
// results are copies, which is why they outlive the parsed structure freed on return.
Stamped ReadStamped(const QByteArray& cms) {
  const unsigned char* in = Bytes(cms);
  const Cms parsed(d2i_CMS_ContentInfo(nullptr, &in, cms.size()));
  CMS_SignerInfo* signer = sk_CMS_SignerInfo_value(CMS_get0_SignerInfos(parsed.get()), 0);
  const ASN1_OCTET_STRING* value = CMS_SignerInfo_get0_signature(signer);
  // With -3 OpenSSL returns the value only when the attribute occurs exactly once and holds a
  // single value, and null otherwise. For V_ASN1_SEQUENCE the string holds the whole encoding, tag
  // and length included, so it can be written out as a DER file as it is.
  const auto* token = static_cast<const ASN1_STRING*>(CMS_unsigned_get0_data_by_OBJ(
      signer, OBJ_txt2obj("1.2.840.113549.1.9.16.2.14", 1), -3, V_ASN1_SEQUENCE));
  // An absent attribute becomes an empty array, so a CMS without a token gives an empty `token`
  // rather than a crash.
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
  // The estimate is made with the server already set in `options`, and its result goes into the
  // same options before signing.
  options.maxBytes = EstimateSignatureSize(identity, options);
  const QByteArray cms = SignContent(identity, ContentOf(kDocument), options);
  // The test authority is the only trusted certificate, so the signer's chain and the
  // time-stamping server's chain both have to end at it for the checks below to pass.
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
  // Counts the requests of the estimate and the signing together. Signing needs one of its own,
  // because the value to stamp exists only once the signature is made, so the estimate must not
  // send any.
  EXPECT_EQ(tsa.RequestsSeen(), 1);

  // The openssl command agrees: the signature still verifies, and the token stamps its value.
  QTemporaryDir dir;
  const Stamped stamped = ReadStamped(cms);
  const QString ca =
      WriteFile(dir.filePath("ca.pem"), testing::CertificatePem(Pki().ca.certificate.get()));
  // With -data openssl hashes the file itself and compares the result with the token's imprint;
  // -token_in says that the input is a bare token and not a whole timestamp response.
  const testing::CommandResult token = RunOpenSsl(
      {"ts", "-verify", "-data", WriteFile(dir.filePath("value"), stamped.signatureValue), "-in",
       WriteFile(dir.filePath("token.der"), stamped.token), "-token_in", "-CAfile", ca});
  EXPECT_EQ(token.exitCode, 0) << token.out.toStdString() << token.err.toStdString();
  EXPECT_THAT(token.out.toStdString(), HasSubstr("Verification: OK"));
  // The signature is detached, so -content supplies the document, and -binary keeps openssl from
  // converting its line ends before hashing. With -purpose any the chain is not held to the S/MIME
  // purpose that this command checks by default.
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
  // Signed without a server, so the token added below is the only one it carries.
  const QByteArray other = SignContent(identity, ContentOf("other content"));
  // The other signature with this one's token: the token's bytes replace nothing else.
  const QByteArray token = ReadStamped(stamped).token;
  const unsigned char* in = Bytes(other);
  const Cms parsed(d2i_CMS_ContentInfo(nullptr, &in, other.size()));
  CMS_SignerInfo* signer = sk_CMS_SignerInfo_value(CMS_get0_SignerInfos(parsed.get()), 0);
  ASSERT_EQ(CMS_unsigned_add1_attr_by_NID(signer, NID_id_smime_aa_timeStampToken, V_ASN1_SEQUENCE,
                                          token.constData(), static_cast<int>(token.size())),
            1);
  // No trusted certificates are passed, which alone does not cost the level: a valid token still
  // gives kT that way in the table of the next test. The kB expected here therefore comes from the
  // imprint.
  const SignatureCheck check =
      VerifySignature(ToDer(i2d_CMS_ContentInfo, parsed.get()), ContentOf("other content"));
  EXPECT_TRUE(check.Intact());
  EXPECT_TRUE(check.hasTimestamp);
  EXPECT_TRUE(check.timestampIntact);
  EXPECT_FALSE(check.timestampTrusted);  // nothing trusted
  EXPECT_FALSE(check.timestampImprintMatches);
  EXPECT_EQ(check.level, BaselineLevel::kB);
}

// The day the forger's made-up server says it stamped.
const QDateTime kForgedTime(QDate(2020, 1, 1), QTime(0, 0), QTimeZone::utc());

// `token` with the last byte of its own signature value (the last field of its DER) changed.
QByteArray WithBrokenSignature(QByteArray token) {
  // Flipping one bit leaves every length in the DER as it was, so the token still parses and fails
  // at its signature check, not earlier as something unreadable.
  token[token.size() - 1] = static_cast<char>(token[token.size() - 1] ^ 0x01);
  return token;
}

// Only a token that is intact, over this signature's value and, with trusted certificates
// given, from a trusted server makes B-T; any other says why it fails. Without trusted
// certificates, a made-up server's token cannot be told from a real one's.
TEST(Timestamp, OnlyATokenThatHoldsMakesBaselineT) {
  const SigningIdentity identity = Signer();
  const QByteArray cms = SignContent(identity, ContentOf(kDocument));
  const QByteArray value = testing::SignatureValueOf(cms);
  const QByteArray otherValue =
      testing::SignatureValueOf(SignContent(identity, ContentOf("other content")));
  const QDateTime hourAgo = QDateTime::currentDateTimeUtc().addSecs(-3600);
  const QByteArray valid =
      MakeTimestampToken(Pki().tsa, {Pki().ca.certificate.get()}, value, hourAgo);
  // The token brings its own authority's certificate along. That must not count as trust: only the
  // list given to the verifier decides, as the two made-up server rows show.
  const QByteArray forged = MakeTimestampToken(
      Pki().strangerTsa, {Pki().strangerCa.certificate.get()}, value, kForgedTime);
  // Made by the genuine test server with a good signature, so the imprint, taken from the other
  // signature's value, is the only thing wrong with it.
  const QByteArray copied =
      MakeTimestampToken(Pki().tsa, {Pki().ca.certificate.get()}, otherValue, hourAgo);
  const QList<QByteArray> ca{testing::CertificateDer(Pki().ca.certificate.get())};
  // Each failing row breaks a single check, so the expected text shows which check caught it. The
  // pairs with and without `ca` separate trust from the rest: the made-up server passes as kT when
  // nothing is trusted and drops to kB with `ca`, while the copied token is kB both times.
  const struct {
    const char* name;
    QByteArray token;
    QList<QByteArray> trusted;
    BaselineLevel level;
    const char* problem;  // empty: the token holds
  } cases[] = {
      {"valid", valid, {}, BaselineLevel::kT, ""},
      {"valid, trusted server", valid, ca, BaselineLevel::kT, ""},
      {"made-up server, nothing trusted", forged, {}, BaselineLevel::kT, ""},
      {"made-up server", forged, ca, BaselineLevel::kB,
       "its server does not chain to a trusted certificate"},
      {"copied, nothing trusted",
       copied,
       {},
       BaselineLevel::kB,
       "its imprint is not of this signature's value (copied from another signature?)"},
      {"copied", copied, ca, BaselineLevel::kB, "its imprint is not of this signature's value"},
      {"its own signature broken", WithBrokenSignature(valid), ca, BaselineLevel::kB,
       "its own signature does not verify"},
      {"no token at all", "\x30\x03\x02\x01\x01", ca, BaselineLevel::kB,
       "it is not a signed RFC 3161 token"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SignatureCheck check =
        VerifySignature(testing::WithTimestampToken(cms, c.token), ContentOf(kDocument), c.trusted);
    // Holds in every row, even for a broken token: the token is an unsigned attribute, so it can
    // cost the signature its level but not its integrity.
    EXPECT_TRUE(check.Intact());
    EXPECT_TRUE(check.hasTimestamp);
    EXPECT_EQ(check.level, c.level);
    // An empty `problem` marks a row whose token must hold. For "valid" this expects true, for
    // "copied" false, and the level and the message have to agree with it.
    EXPECT_EQ(check.TimestampHolds(), *c.problem == '\0');
    if (*c.problem == '\0') {
      EXPECT_TRUE(check.timestampProblem.isEmpty()) << check.timestampProblem.toStdString();
    } else {
      EXPECT_THAT(check.timestampProblem.toStdString(), HasSubstr(c.problem));
    }
  }
}

// The chain of a signer whose certificate has expired since it signed holds at the time a
// token that holds proves, and at no time a failing token claims.
TEST(Timestamp, OnlyATokenThatHoldsDatesTheChainCheck) {
  // Valid from 20 days ago until 2 days ago, so at the time of the test the chain fails unless it
  // is checked at an earlier time.
  const testing::TestIdentity expired = testing::MakeIdentity(
      {.commonName = QStringLiteral("Expired signer"), .validFromDays = -20, .validToDays = -2},
      &Pki().ca);
  // Valid from 25 days ago, so that its certificate already covers the stamped time of 10 days
  // ago; the default start, one day ago, would not.
  const testing::TestIdentity server =
      testing::MakeIdentity({.commonName = QStringLiteral("Long-lived TSA"),
                             .validFromDays = -25,
                             .keyUsage = "critical,digitalSignature",
                             .extendedKeyUsage = "critical,timeStamping"},
                            &Pki().ca);
  const Bio data(BIO_new_mem_buf(kDocument.constData(), static_cast<int>(kDocument.size())));
  // CMS_BINARY keeps the document's \n as they are; without it OpenSSL would hash them as \r\n and
  // the signature would not match the bytes verified below. CMS_DETACHED leaves the document out
  // of the result.
  const Cms made(CMS_sign(expired.certificate.get(), expired.key.get(), nullptr, data.get(),
                          CMS_DETACHED | CMS_BINARY));
  ASSERT_NE(made, nullptr);
  const QByteArray cms = ToDer(i2d_CMS_ContentInfo, made.get());
  const QByteArray value = testing::SignatureValueOf(cms);
  // Ten days ago lies inside both validity periods, the signer's (20 to 2 days ago) and the
  // server's (from 25 days ago).
  const QDateTime whileValid = QDateTime::currentDateTimeUtc().addDays(-10);
  // All three tokens claim the same time, so the result differs only by whether the token holds.
  // The first two carry no chain: the server's issuer is the trusted certificate itself.
  const struct {
    const char* name;
    QByteArray token;
    bool chainTrusted;
  } cases[] = {
      {"a trusted server's token", MakeTimestampToken(server, {}, value, whileValid), true},
      {"a copied token", MakeTimestampToken(server, {}, "another value", whileValid), false},
      {"a made-up server's token",
       MakeTimestampToken(Pki().strangerTsa, {Pki().strangerCa.certificate.get()}, value,
                          whileValid),
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SignatureCheck check =
        VerifySignature(testing::WithTimestampToken(cms, c.token), ContentOf(kDocument),
                        {testing::CertificateDer(Pki().ca.certificate.get())});
    EXPECT_TRUE(check.Intact());
    EXPECT_EQ(check.chainTrusted, c.chainTrusted) << check.chainProblem.toStdString();
  }
}

// A document timestamp's token stamps the signed bytes themselves, which reach it in pieces;
// the zeros that pad it in the document are not part of it.
TEST(Timestamp, DocumentTimestampStampsTheSignedBytes) {
  LocalTsa tsa(LocalTsa::Answer::kToken);
  const QByteArray first = "%PDF-1.7\n% the bytes before the token ";
  const QByteArray second = " and after it\n%%EOF\n";
  // Hands over the content in two calls, and can be run again for each verification because it
  // only refers to the two arrays, which must outlive it.
  const SignedContent pieces = [&](const ContentSink& sink) {
    sink(first);
    sink(second);
  };
  const QByteArray padded = tsa.TokenFor(first + second) + QByteArray(200, '\0');
  const QList<QByteArray> ca{testing::CertificateDer(Pki().ca.certificate.get())};
  // The token over `first` alone would pass if the verifier hashed just the first piece. The last
  // row shows that `intact` and `problem` are separate answers: a made-up server's token is intact
  // and still has a problem.
  const struct {
    const char* name;
    QByteArray token;
    QList<QByteArray> trusted;
    bool intact;
    const char* problem;
  } cases[] = {
      {"trusted", padded, ca, true, ""},
      {"nothing trusted", padded, {}, true, ""},
      {"over other bytes", tsa.TokenFor(first), ca, false,
       "its imprint is not of the signed bytes"},
      {"a made-up server's", MakeTimestampToken(Pki().strangerTsa, {}, first + second, kForgedTime),
       ca, true, "its server does not chain to a trusted certificate"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DocumentTimestampCheck check = VerifyDocumentTimestamp(c.token, pieces, c.trusted);
    EXPECT_EQ(check.Intact(), c.intact);
    EXPECT_THAT(check.problem.toStdString(), HasSubstr(c.problem));
    // Needed beside the check above, since every string contains the empty one: HasSubstr("")
    // would let an unexpected problem through.
    EXPECT_EQ(check.problem.isEmpty(), *c.problem == '\0') << check.problem.toStdString();
  }
  EXPECT_EQ(VerifyDocumentTimestamp(padded, pieces).serverName, "Sealmaker Test TSA");
  // Bytes that are no token at all throw here, whereas the same fault in a signature's attached
  // token is reported in `timestampProblem`.
  EXPECT_THROW(VerifyDocumentTimestamp(first, pieces), SignError);
}

TEST(Timestamp, ServerThatFailsIsAClearError) {
  const SigningIdentity identity = Signer();
  // Listening without a port number lets the system pick a free one. The port is read before
  // close(), after which it is no longer reported, and connections to it are then refused.
  QTcpServer closed;
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
  const QUrl closedUrl(QStringLiteral("http://127.0.0.1:%1/tsa").arg(closed.serverPort()));
  closed.close();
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
    // The request URL carries a password while the expected message is built from the plain URL,
    // so the error must name the server without repeating the credentials.
    url.setUserInfo(QStringLiteral("user:test-only-secret"));
    try {
      // The 500 ms are what the kSilence row's "0.5 seconds" reports; the other answers are
      // expected to arrive well within them.
      SignContent(identity, ContentOf(kDocument),
                  {.timestampServer = url, .timestampTimeout = std::chrono::milliseconds(500)});
      ADD_FAILURE() << "signed";
    } catch (const SignError& error) {
      const std::string server =
          "The timestamp server \"" + tsa.Url().toString().toStdString() + "\" ";
      EXPECT_THAT(error.what(), StartsWith(server));
      EXPECT_THAT(error.what(), HasSubstr(c.message));
      EXPECT_THAT(error.what(), Not(HasSubstr("test-only-secret")));
    }
    // One request even after a failure: signing must not retry.
    EXPECT_EQ(tsa.RequestsSeen(), 1);
  }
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
  // The first signing has to succeed, as it gets the answer to its own request, nonce included;
  // that answer is what the server then repeats.
  EXPECT_NO_THROW(SignContent(identity, ContentOf(kDocument), options));
  try {
    // Identity and content must stay the same as in the first call. Other content would give
    // another signature value, and the replayed token would be wrong by its imprint as well as its
    // nonce.
    SignContent(identity, ContentOf(kDocument), options);
    ADD_FAILURE() << "signed with a replayed token";
  } catch (const SignError& error) {
    EXPECT_THAT(error.what(), HasSubstr("sent a token that answers another request (its nonce "
                                        "differs)."));
  }
}

}  // namespace
}  // namespace sealmaker::sign
