// SPDX-License-Identifier: GPL-3.0-or-later
#include "sign/signing_identity.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <functional>

#include "openssl_command.h"
#include "sign/sign_error.h"
#include "test_pki.h"

namespace sealmaker::sign {
namespace {

using testing::CertificateRequest;
using ::testing::HasSubstr;
using testing::kTestPassword;
using testing::MakeIdentity;
using testing::MakePkcs12;
using ::testing::Not;
using testing::Pki;
using testing::TestIdentity;
using testing::TestKey;

// Builds PKCS#12 files, loads them as a SigningIdentity and checks either what the identity
// reports or the message of the SignError that refuses it. Most files are made in memory: a
// certificate and key come from the shared Pki() or from MakeIdentity, MakePkcs12 packs them, and
// Load hands the bytes over with a password. Two tests go through FromFile instead, one for a file
// that the openssl command wrote and one for errors about the file itself. The refusals are
// compared by their text, so a reworded message has to be changed here too.
const QString kFileName = QStringLiteral("seal-id.p12");

// The length comes from strlen, so the terminating zero is not part of the secret and "" gives an
// empty one.
SecretText Secret(const char* text) {
  return SecretText(std::vector<char>(text, text + std::strlen(text)));
}

// The name is only a label here, since the bytes come from `p12`; the refusals below expect to
// find it quoted in their messages.
SigningIdentity Load(const QByteArray& p12, const char* password = kTestPassword) {
  return SigningIdentity::FromPkcs12(p12, Secret(password), kFileName);
}

// A file of one identity signed by the test CA, with the CA as its chain.
QByteArray FileFromCa(const CertificateRequest& request) {
  // `made` owns the key and certificate and must live until MakePkcs12 has encoded them, because
  // only raw pointers are passed on.
  const TestIdentity made = MakeIdentity(request, &Pki().ca);
  return MakePkcs12(made.key.get(), made.certificate.get(), {Pki().ca.certificate.get()});
}

TEST(SigningIdentity, ReadsKeyCertificateAndChain) {
  const TestIdentity& signer = Pki().signer;
  const SigningIdentity identity =
      Load(MakePkcs12(signer.key.get(), signer.certificate.get(), {Pki().ca.certificate.get()}));
  EXPECT_EQ(identity.CommonName(), QStringLiteral("张三"));
  EXPECT_EQ(identity.Organization(), QStringLiteral("澄岫岚垣网络科技有限责任公司"));
  EXPECT_EQ(identity.Key(), KeyKind::kRsa);
  EXPECT_EQ(identity.KeyBits(), 2048);
  EXPECT_EQ(identity.CertificateDer(), testing::CertificateDer(signer.certificate.get()));
  // The signer's own certificate is not part of the chain: the file holds two certificates and the
  // chain lists one.
  EXPECT_EQ(identity.ChainDer(),
            QList<QByteArray>{testing::CertificateDer(Pki().ca.certificate.get())});
  EXPECT_LT(identity.NotBefore(), QDateTime::currentDateTimeUtc());
  EXPECT_GT(identity.NotAfter(), QDateTime::currentDateTimeUtc());
  // QDateTime compares moments, not zones, so the two comparisons above would also pass for a
  // local time; this check pins the result to UTC.
  EXPECT_EQ(identity.NotAfter().timeSpec(), Qt::UTC);
}

// Keys and certificates that sign, and files made by other programs' settings.
// A file that lacks its intermediate takes it from a chain file, in path order after what the
// file holds; what is not on the signer's path, or is there already, is not added.
TEST(SigningIdentity, AddChainAppendsOnlyTheMissingIssuers) {
  // The path is signer, intermediate, test CA. The file made below holds only the two ends, which
  // leaves the intermediate as the one missing issuer.
  const TestIdentity intermediate = MakeIdentity(
      {.commonName = "Intermediate CA", .keyUsage = "critical,keyCertSign", .authority = true},
      &Pki().ca);
  const TestIdentity signer = MakeIdentity({.commonName = "via intermediate"}, &intermediate);
  SigningIdentity identity =
      Load(MakePkcs12(signer.key.get(), signer.certificate.get(), {Pki().ca.certificate.get()}));
  const QByteArray ca = testing::CertificateDer(Pki().ca.certificate.get());
  const QByteArray middle = testing::CertificateDer(intermediate.certificate.get());
  // Of the four entries, the stranger CA is off the path, `ca` is already in the file and the last
  // is no certificate at all. Just `middle` may be added, and the unreadable entry must be passed
  // over without an exception.
  identity.AddChain({testing::CertificateDer(Pki().strangerCa.certificate.get()), ca, middle,
                     "not a certificate"});
  // What the file held stays in front, so the root comes before the intermediate although the path
  // runs the other way.
  EXPECT_EQ(identity.ChainDer(), (QList<QByteArray>{ca, middle}));
  // Adding a certificate that an earlier call already appended must leave the chain at two
  // entries.
  identity.AddChain({middle});
  EXPECT_EQ(identity.ChainDer().size(), 2);
}

TEST(SigningIdentity, AcceptsWhatCanSign) {
  const SigningIdentity ecdsa = Load(FileFromCa({.commonName = "EC", .key = TestKey::kEcP256}));
  EXPECT_EQ(ecdsa.Key(), KeyKind::kEcdsaP256);
  EXPECT_EQ(ecdsa.KeyBits(), 256);
  // No key usage extension: nothing restricts the key.
  EXPECT_NO_THROW(Load(FileFromCa({.commonName = "any use", .keyUsage = ""})));
  // Non-repudiation alone is enough; the digital signature bit need not be set beside it.
  EXPECT_NO_THROW(Load(FileFromCa({.commonName = "seal", .keyUsage = "nonRepudiation"})));
  const TestIdentity& signer = Pki().signer;
  // An empty password is a valid one when the file was made with it. The same "" is refused below
  // for a file made with another password.
  EXPECT_EQ(Load(MakePkcs12(signer.key.get(), signer.certificate.get(), {}, ""), "").CommonName(),
            QStringLiteral("张三"));
}

// Most certificate authorities' tools still write RC2 and triple DES, which
// OpenSSL 3 keeps in its legacy provider; the openssl command writes such a
// file with -legacy.
TEST(SigningIdentity, ReadsLegacyEncryptedFiles) {
  QTemporaryDir dir;
  const TestIdentity& signer = Pki().signer;
  const QString out = dir.filePath(QStringLiteral("legacy.p12"));
  // WriteFile's result stands as the argument of -in and -inkey, so both PEM files are on disk
  // before the command starts.
  const testing::CommandResult made = testing::RunOpenSsl(
      {"pkcs12", "-export", "-legacy", "-in",
       testing::WriteFile(dir.filePath("cert.pem"),
                          testing::CertificatePem(signer.certificate.get())),
       "-inkey", testing::WriteFile(dir.filePath("key.pem"), testing::KeyPem(signer.key.get())),
       "-passout", QStringLiteral("pass:") + kTestPassword, "-out", out});
  // Stops here with the command's own error output, so that a failed export is not mistaken for a
  // failed load.
  ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
  EXPECT_EQ(SigningIdentity::FromFile(out, Secret(kTestPassword)).CommonName(),
            QStringLiteral("张三"));
}

TEST(SigningIdentity, RefusesWhatCannotSign) {
  const TestIdentity& signer = Pki().signer;
  struct Case {
    const char* name;
    // A function rather than bytes, so each file is made only when its row runs.
    std::function<QByteArray()> file;
    const char* password;
    // Only a part of the message: the expired and not-yet-valid rows end just before a date that
    // depends on the day of the run.
    const char* message;
  };
  // The row for a key without its certificate still packs the CA's certificate, so finding some
  // certificate is not enough; it has to belong to the key. The two validity rows keep 30 days
  // away from now, one ending and one starting there.
  const Case cases[] = {
      {"not PKCS#12", [] { return QByteArray("%PDF-1.7\n%\xe2\xe3\xcf\xd3\n"); }, kTestPassword,
       "\"seal-id.p12\" is not a PKCS#12 file (.p12, .pfx)."},
      {"wrong password", [&] { return MakePkcs12(signer.key.get(), signer.certificate.get(), {}); },
       "test-only wrong", "Wrong password for \"seal-id.p12\"."},
      {"empty password for a file that has one",
       [&] { return MakePkcs12(signer.key.get(), signer.certificate.get(), {}); }, "",
       "Wrong password for \"seal-id.p12\"."},
      {"certificate only", [&] { return MakePkcs12(nullptr, signer.certificate.get(), {}); },
       kTestPassword, "\"seal-id.p12\" holds no private key."},
      {"key without its certificate",
       [&] { return MakePkcs12(signer.key.get(), nullptr, {Pki().ca.certificate.get()}); },
       kTestPassword, "\"seal-id.p12\" holds no certificate for its private key."},
      {"expired",
       [] { return FileFromCa({.commonName = "old", .validFromDays = -400, .validToDays = -30}); },
       kTestPassword, "The certificate in \"seal-id.p12\" expired on "},
      {"not yet valid",
       [] { return FileFromCa({.commonName = "new", .validFromDays = 30, .validToDays = 400}); },
       kTestPassword, "The certificate in \"seal-id.p12\" is not valid before "},
      {"key usage for certificates only",
       [] { return FileFromCa({.commonName = "ca-like", .keyUsage = "critical,keyCertSign"}); },
       kTestPassword,
       "The certificate in \"seal-id.p12\" may not sign documents: its key "
       "usage allows neither "
       "digital signatures nor non-repudiation."},
      {"RSA-1024", [] { return FileFromCa({.commonName = "short", .key = TestKey::kRsa1024}); },
       kTestPassword,
       "The key in \"seal-id.p12\" is an RSA key of 1024 bits; signing needs "
       "at least 2048 bits."},
      {"P-384", [] { return FileFromCa({.commonName = "p384", .key = TestKey::kEcP384}); },
       kTestPassword,
       "The key in \"seal-id.p12\" is EC on curve secp384r1 (384 bits); only "
       "RSA keys of 2048 "
       "bits or more and ECDSA keys on P-256 can sign."},
      {"Ed25519", [] { return FileFromCa({.commonName = "ed", .key = TestKey::kEd25519}); },
       kTestPassword,
       "The key in \"seal-id.p12\" is ED25519 (256 bits); only RSA keys of "
       "2048 bits or more and "
       "ECDSA keys on P-256 can sign."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      Load(c.file(), c.password);
      // Reached only when nothing was thrown. The failure is recorded without leaving the loop, so
      // the remaining rows still run.
      ADD_FAILURE() << "accepted";
    } catch (const SignError& error) {
      EXPECT_THAT(error.what(), HasSubstr(c.message));
      // Neither the password given nor the file's own appears in a message.
      if (c.password[0] != '\0') {
        // Every string contains the empty string, so without the guard the row with the password
        // "" would fail whatever the message says.
        EXPECT_THAT(error.what(), Not(HasSubstr(c.password)));
      }
      // Checked apart from the line above because in the wrong-password row the file's own
      // password differs from the one given.
      EXPECT_THAT(error.what(), Not(HasSubstr(kTestPassword)));
    }
  }
}

TEST(SigningIdentity, FileErrorsNameTheFile) {
  QTemporaryDir dir;
  const QString missing = dir.filePath(QStringLiteral("missing.p12"));
  const QString large = dir.filePath(QStringLiteral("large.p12"));
  QFile file(large);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // One byte over the limit, 1048577 bytes, is the smallest size that must be refused.
  file.write(QByteArray(kMaxPkcs12Bytes + 1, '\x30'));
  // Closing flushes QFile's buffer, so FromFile sees the full size on disk.
  file.close();
  const struct {
    QString path;
    std::string message;
  } cases[] = {
      {missing, "Cannot open file \"" + missing.toStdString() + "\". No such file or directory"},
      {large,
       "\"" + large.toStdString() + "\" is larger than 1048576 bytes; it is not a PKCS#12 file."},
  };
  for (const auto& c : cases) {
    try {
      SigningIdentity::FromFile(c.path, Secret(kTestPassword));
      ADD_FAILURE() << "read " << c.path.toStdString();
    } catch (const SignError& error) {
      // The whole message is compared, not a part. The std::string on the right makes this a
      // comparison of text and not of pointers.
      EXPECT_EQ(error.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace sealmaker::sign
