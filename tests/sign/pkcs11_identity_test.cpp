// SPDX-License-Identifier: GPL-3.0-or-later
// Signing identities on USB keys: SoftHSM2 tokens made at test time, reached through SoftHSM's
// module as a company's key is through its driver.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFile>
#include <cstring>

#include "sign/cms_signer.h"
#include "sign/pkcs11_certificates.h"
#include "sign/sign_error.h"
#include "sign/signature_verifier.h"
#include "sign/signing_identity.h"
#include "sign/signing_keys.h"
#include "softhsm_token.h"
#include "test_pki.h"

namespace sealmaker::sign {
namespace {

using testing::CertificateDer;
using ::testing::HasSubstr;
using testing::kTestPin;
using testing::MakeIdentity;
using testing::Pki;
using testing::SoftHsm;
using testing::SoftHsmModule;
using testing::TestIdentity;
using testing::TestKey;

const QByteArray kDocument = "%PDF-1.7\n<signature here>\n%%EOF\n";

SecretText Secret(const char* text) {
  return SecretText(std::vector<char>(text, text + std::strlen(text)));
}

// The DER of `key`'s private half; empty when it has none to give.
QByteArray PrivateKeyDer(EVP_PKEY* key) {
  unsigned char* der = nullptr;
  const int size = i2d_PrivateKey(key, &der);
  QByteArray bytes(reinterpret_cast<const char*>(der), size > 0 ? size : 0);
  OPENSSL_free(der);
  return bytes;
}

struct Identities {
  TestIdentity ecSigner;
  TestIdentity colleague;
  TestIdentity orphan;
  TestIdentity intermediate;
  TestIdentity viaIntermediate;
};

const Identities& Made() {
  static const Identities made = [] {
    Identities m;
    m.ecSigner = MakeIdentity({"EC signer", "甲公司", TestKey::kEcP256}, &Pki().ca);
    m.colleague = MakeIdentity({"Colleague", "甲公司"}, &Pki().ca);
    m.orphan = MakeIdentity({"Orphan", "甲公司"}, &Pki().ca);
    m.intermediate = MakeIdentity({.commonName = "Intermediate CA",
                                   .keyUsage = "critical,keyCertSign,cRLSign",
                                   .authority = true},
                                  &Pki().ca);
    m.viaIntermediate = MakeIdentity({"Via intermediate", "甲公司"}, &m.intermediate);
    return m;
  }();
  return made;
}

// Two tokens: the company's, with two signers, the authority's certificate, a colleague's
// certificate without its key, a key without its certificate and a signer whose issuer the
// token lacks; and a second one with a signer of the same label.
const SoftHsm& Tokens() {
  static const SoftHsm* hsm = [] {
    auto* made = new SoftHsm;
    const Identities& m = Made();
    made->AddToken(QStringLiteral("Company UKey"));
    made->Put("Company UKey", Pki().signer.key.get(), Pki().signer.certificate.get(), "\x01",
              "rsa signer");
    made->Put("Company UKey", m.ecSigner.key.get(), m.ecSigner.certificate.get(), "\x02",
              "ec signer");
    made->Put("Company UKey", nullptr, Pki().ca.certificate.get(), "\x10", "ca");
    made->Put("Company UKey", nullptr, m.colleague.certificate.get(), "\x03", "colleague");
    made->Put("Company UKey", m.orphan.key.get(), nullptr, "\x04", "orphan key");
    made->Put("Company UKey", m.viaIntermediate.key.get(), m.viaIntermediate.certificate.get(),
              "\x05", "via intermediate");
    made->AddToken(QStringLiteral("Second UKey"));
    made->Put("Second UKey", m.colleague.key.get(), m.colleague.certificate.get(), "\x01",
              "rsa signer");
    return made;
  }();
  return *hsm;
}

class TokenIdentity : public ::testing::Test {
 protected:
  TokenIdentity() : inThisProcess_(Tokens()) {}

  SigningIdentity Load(const QString& uri, const QList<QByteArray>& chain = {}) {
    return SigningIdentity::FromToken(
        uri, SoftHsmModule(),
        [this] {
          ++pinsAsked_;
          return Secret(kTestPin);
        },
        chain);
  }

  int pinsAsked_ = 0;

 private:
  testing::SoftHsmInThisProcess inThisProcess_;
};

// The key on the token signs: the signature verifies with the certificate beside the key, its
// chain is the certificate's issuer from the token, and nothing else the token holds.
TEST_F(TokenIdentity, TheTokensKeySignsWithItsCertificateAndIssuer) {
  const struct {
    const char* uri;
    const TestIdentity& made;
    KeyKind kind;
    int bits;
  } cases[] = {
      {"pkcs11:token=Company%20UKey;object=rsa%20signer", Pki().signer, KeyKind::kRsa, 2048},
      {"pkcs11:token=Company%20UKey;id=%02", Made().ecSigner, KeyKind::kEcdsaP256, 256},
      // Named by its certificate, as a list of certificates names it.
      {"pkcs11:token=Company%20UKey;object=ec%20signer;type=cert", Made().ecSigner,
       KeyKind::kEcdsaP256, 256},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.uri);
    const SigningIdentity identity = Load(QString::fromUtf8(c.uri));
    EXPECT_EQ(pinsAsked_, 1);
    pinsAsked_ = 0;
    EXPECT_EQ(identity.CertificateDer(), CertificateDer(c.made.certificate.get()));
    EXPECT_EQ(identity.ChainDer(), QList{CertificateDer(Pki().ca.certificate.get())});
    EXPECT_EQ(identity.Key(), c.kind);
    EXPECT_EQ(identity.KeyBits(), c.bits);
    // The key's private half is not here to be written out (libp11 gives an EC key a stand-in
    // for it): the token signs.
    EXPECT_NE(PrivateKeyDer(identity.OpenSslKeys().key.get()), PrivateKeyDer(c.made.key.get()));
    ClearOpenSslErrors();

    const QByteArray cms = SignContent(identity, ContentOf(kDocument));
    const SignatureCheck check =
        VerifySignature(cms, ContentOf(kDocument), {CertificateDer(Pki().ca.certificate.get())});
    EXPECT_TRUE(check.digestMatches);
    EXPECT_TRUE(check.signatureVerifies);
    EXPECT_TRUE(check.chainTrusted) << check.chainProblem.toStdString();
    EXPECT_EQ(check.signerCertificateDer, identity.CertificateDer());
  }
}

// An intermediate the token lacks comes from the chain file; one it does not need is left out.
TEST_F(TokenIdentity, TheChainFileGivesTheIntermediatesTheTokenLacks) {
  const QString uri = QStringLiteral("pkcs11:token=Company%20UKey;object=via%20intermediate");
  const QByteArray intermediate = CertificateDer(Made().intermediate.certificate.get());
  const QByteArray ca = CertificateDer(Pki().ca.certificate.get());
  EXPECT_TRUE(Load(uri).ChainDer().isEmpty());
  const QByteArray unrelated = CertificateDer(Pki().strangerCa.certificate.get());
  const SigningIdentity identity = Load(uri, {unrelated, intermediate});
  EXPECT_EQ(identity.ChainDer(), (QList{intermediate, ca}));
  const QByteArray cms = SignContent(identity, ContentOf(kDocument));
  EXPECT_TRUE(VerifySignature(cms, ContentOf(kDocument), {ca}).chainTrusted);
}

// What cannot sign is refused with its reason, the typed PIN in no message; a URI or module
// that is wrong is refused before the PIN is asked.
TEST_F(TokenIdentity, RefusalsSayWhyAndNeverShowThePin) {
  const QString notAModule = Tokens().Path(QStringLiteral("not-a-module.so"));
  QFile file(notAModule);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not a shared object");
  file.close();
  const char* kWrong = "wrong test-only PIN 0000";
  const struct {
    const char* name;
    QString uri;
    QString module;
    const char* pin;
    SignErrorCode code;
    int pinsAsked;
  } cases[] = {
      {"no such token", "pkcs11:token=Not%20Plugged%20In", SoftHsmModule(), kTestPin,
       SignErrorCode::kNoSuchToken, 0},
      {"two tokens match", "pkcs11:object=rsa%20signer", SoftHsmModule(), kTestPin,
       SignErrorCode::kSeveralTokens, 0},
      {"a wrong PIN", "pkcs11:token=Company%20UKey;id=%01", SoftHsmModule(), kWrong,
       SignErrorCode::kWrongPin, 1},
      {"a certificate without its key", "pkcs11:token=Company%20UKey;object=colleague",
       SoftHsmModule(), kTestPin, SignErrorCode::kCertificateWithoutKey, 1},
      {"a key without its certificate", "pkcs11:token=Company%20UKey;object=orphan%20key",
       SoftHsmModule(), kTestPin, SignErrorCode::kKeyWithoutCertificate, 1},
      {"nothing of that name", "pkcs11:token=Company%20UKey;object=nobody", SoftHsmModule(),
       kTestPin, SignErrorCode::kNothingOnToken, 1},
      {"several keys", "pkcs11:token=Company%20UKey", SoftHsmModule(), kTestPin,
       SignErrorCode::kSeveralKeys, 1},
      {"no such module", "pkcs11:token=Company%20UKey;id=%01", "/nonexistent/pkcs11.so", kTestPin,
       SignErrorCode::kNoSuchModule, 0},
      {"not a module", "pkcs11:token=Company%20UKey;id=%01", notAModule, kTestPin,
       SignErrorCode::kCannotLoadModule, 0},
      {"a PIN in the URI", "pkcs11:token=Company%20UKey;id=%01?pin-value=2468", SoftHsmModule(),
       kTestPin, SignErrorCode::kUriHoldsPin, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int asked = 0;
    try {
      SigningIdentity::FromToken(c.uri, c.module, [&] {
        ++asked;
        return Secret(c.pin);
      });
      ADD_FAILURE() << "loaded";
    } catch (const SignError& e) {
      EXPECT_EQ(e.ErrorCode(), c.code) << e.what();
      EXPECT_THAT(e.what(), ::testing::Not(HasSubstr(c.pin)));
    }
    EXPECT_EQ(asked, c.pinsAsked);
  }
}

// The window's list: every certificate but the authority's, with the key beside it known after
// a login; each names, by its URI, the identity that signs.
TEST_F(TokenIdentity, TheListNamesEachCertificateAndItsKey) {
  const QList<TokenCertificate> unseen = ListTokenCertificates(SoftHsmModule());
  QStringList names;
  for (const TokenCertificate& listed : unseen) {
    names << listed.token + u'/' + listed.commonName;
    EXPECT_FALSE(listed.hasKey.has_value()) << listed.commonName.toStdString();
  }
  EXPECT_THAT(names, ::testing::UnorderedElementsAre(
                         "Company UKey/张三", "Company UKey/EC signer", "Company UKey/Colleague",
                         "Company UKey/Via intermediate", "Second UKey/Colleague"));

  const SecretText pin = Secret(kTestPin);
  for (const TokenCertificate& listed : ListTokenCertificates(SoftHsmModule(), &pin)) {
    SCOPED_TRACE(listed.uri.toStdString());
    ASSERT_TRUE(listed.hasKey.has_value());
    const bool colleagueOnCompanyToken =
        listed.commonName == u"Colleague" && listed.token == u"Company UKey";
    EXPECT_EQ(*listed.hasKey, !colleagueOnCompanyToken);
    if (*listed.hasKey) {
      EXPECT_EQ(Load(listed.uri).CommonName(), listed.commonName);
    }
  }

  const SecretText wrong = Secret("wrong test-only PIN 0000");
  try {
    ListTokenCertificates(SoftHsmModule(), &wrong);
    ADD_FAILURE() << "listed";
  } catch (const SignError& e) {
    EXPECT_EQ(e.ErrorCode(), SignErrorCode::kWrongPin);
  }
}

}  // namespace
}  // namespace sealmaker::sign
