// SPDX-License-Identifier: GPL-3.0-or-later
// stamp --sign with a key on a USB key: the program run as a process against SoftHSM2 tokens made
// at test time, its environment naming their configuration; pdfsig checks what it signs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "cli/exit_status.h"
#include "sign/softhsm_token.h"
#include "sign/test_pki.h"
#include "support/pdf_fixtures.h"

namespace sealmaker::cli {
namespace {

using sign::testing::CertificatePem;
using sign::testing::kTestPin;
using sign::testing::MakeIdentity;
using sign::testing::Pki;
using sign::testing::SoftHsm;
using sign::testing::SoftHsmModule;
using sign::testing::TestKey;
using ::testing::HasSubstr;
using ::testing::Not;

struct Outcome {
  int status = -1;  // -1: it crashed or hung
  std::string err;
};

// The tokens of every test: a company's USB key with an RSA and an ECDSA signer, and a colleague's
// certificate without its key.
const SoftHsm& Tokens() {
  static const SoftHsm* hsm = [] {
    static const sign::testing::TestIdentity ec =
        MakeIdentity({"乙公司印章", "乙公司", TestKey::kEcP256}, &Pki().ca);
    static const sign::testing::TestIdentity colleague =
        MakeIdentity({"Colleague", "乙公司"}, &Pki().ca);
    auto* made = new SoftHsm;
    made->AddToken(QStringLiteral("Company UKey"));
    made->Put("Company UKey", Pki().signer.key.get(), Pki().signer.certificate.get(), "\x01",
              "rsa signer");
    made->Put("Company UKey", ec.key.get(), ec.certificate.get(), "\x02", "ec signer");
    made->Put("Company UKey", nullptr, colleague.certificate.get(), "\x03", "colleague");
    return made;
  }();
  return *hsm;
}

class Pkcs11Sign : public ::testing::Test {
 protected:
  void SetUp() override {
    Write("pin.txt", QByteArray(kTestPin) + "\n");
    Write("ca.pem", CertificatePem(Pki().ca.certificate.get()));
    Write("contract.pdf",
          testing::TextPdf({testing::Page(testing::kA4Points, 0, testing::ContractLines(5))}));
  }
  QString Path(const QString& name) const { return dir_.filePath(name); }
  void Write(const QString& name, const QByteArray& bytes) {
    QFile file(Path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  // Runs the program in the tokens' environment, changed by `changes` (NAME=VALUE, or NAME to
  // remove it), standard input empty.
  Outcome Run(const QStringList& arguments, const QStringList& changes = {}) {
    QProcessEnvironment environment = Tokens().Environment();
    environment.remove(QStringLiteral("SEALMAKER_PIN"));
    for (const QString& change : changes) {
      const qsizetype equals = change.indexOf('=');
      if (equals < 0) {
        environment.remove(change);
      } else {
        environment.insert(change.left(equals), change.mid(equals + 1));
      }
    }
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QStringLiteral(SEALMAKER_BINARY), arguments);
    if (!process.waitForFinished(120'000)) {
      process.kill();
      process.waitForFinished();
      return {};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardError().toStdString()};
  }

  // stamp --sign with `signing` (the URI and what goes with it) into out.pdf.
  Outcome Stamp(const QStringList& signing, const QStringList& changes = {}) {
    return Run(QStringList{"stamp", Path("contract.pdf"), "--shape", "round", "--page", "1", "--at",
                           "100,150", "-o", Path("out.pdf"), "--sign"} +
                   signing,
               changes);
  }

  std::string Pdfsig(const QString& name) {
    QProcess pdfsig;
    pdfsig.start(QStringLiteral("pdfsig"), {Path(name)});
    pdfsig.waitForFinished(60'000);
    return (pdfsig.readAllStandardOutput() + pdfsig.readAllStandardError()).toStdString();
  }

  QByteArray Read(const QString& name) {
    QFile file(Path(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  QTemporaryDir dir_;
};

// Each key on the token signs, its PIN from the file or SEALMAKER_PIN; the signature holds for
// pdfsig and for verify against the company's authority; the PIN is in nothing written.
TEST_F(Pkcs11Sign, TheKeyOnTheTokenSignsTheDocument) {
  const struct {
    const char* name;
    QStringList signing;
    QStringList environment;
  } cases[] = {
      {"RSA, the PIN from a file",
       {"pkcs11:token=Company%20UKey;object=rsa%20signer", "--pkcs11-module", SoftHsmModule(),
        "--sign-password-file", Path("pin.txt")},
       {}},
      {"ECDSA P-256, the PIN from SEALMAKER_PIN",
       {"pkcs11:token=Company%20UKey;id=%02", "--pkcs11-module", SoftHsmModule()},
       {QStringLiteral("SEALMAKER_PIN=") + kTestPin}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(Path("out.pdf"));
    const Outcome signedIt = Stamp(c.signing, c.environment);
    ASSERT_EQ(signedIt.status, kExitDone) << signedIt.err;
    EXPECT_THAT(signedIt.err, Not(HasSubstr(kTestPin)));
    EXPECT_FALSE(Read("out.pdf").contains(kTestPin));
    EXPECT_THAT(Pdfsig("out.pdf"), HasSubstr("Signature is Valid"));
    const Outcome verified = Run({"verify", Path("out.pdf"), "--trust", Path("ca.pem")});
    EXPECT_EQ(verified.status, kExitDone) << verified.err;
  }
}

// Without --pkcs11-module the p11-kit proxy reaches the tokens that p11-kit's configuration
// registers: here the user's own, which names SoftHSM's module.
TEST_F(Pkcs11Sign, TheP11KitProxyReachesTheRegisteredTokens) {
  if (!QFile::exists(QStringLiteral(SEALMAKER_P11_KIT_PROXY))) {
    GTEST_SKIP() << "p11-kit's proxy is not installed";
  }
  const QString home = Path(QStringLiteral("home"));
  ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/.config/pkcs11/modules")));
  Write("home/.config/pkcs11/modules/softhsm2.module",
        "module: " + SoftHsmModule().toUtf8() + "\n");
  const Outcome signedIt = Stamp(
      {"pkcs11:token=Company%20UKey;object=rsa%20signer", "--sign-password-file", Path("pin.txt")},
      {QStringLiteral("HOME=") + home, QStringLiteral("XDG_CONFIG_HOME")});
  ASSERT_EQ(signedIt.status, kExitDone) << signedIt.err;
  EXPECT_THAT(Pdfsig("out.pdf"), HasSubstr("Signature is Valid"));
}

// What cannot sign fails with its reason, writes nothing and shows no PIN, neither the right
// one nor the one tried.
TEST_F(Pkcs11Sign, RefusalsWriteNothingAndNeverShowThePin) {
  Write("wrong-pin.txt", "wrong test-only PIN 0000\n");
  const QString module = SoftHsmModule();
  const QString rsa = QStringLiteral("pkcs11:token=Company%20UKey;object=rsa%20signer");
  const struct {
    const char* name;
    QStringList signing;
    int status;
    const char* message;
  } cases[] = {
      {"a wrong PIN",
       {rsa, "--pkcs11-module", module, "--sign-password-file", Path("wrong-pin.txt")},
       kExitError,
       "Wrong PIN for the token \"Company UKey\""},
      {"a token that is not plugged in",
       {"pkcs11:token=Absent%20UKey", "--pkcs11-module", module, "--sign-password-file",
        Path("pin.txt")},
       kExitError,
       "No token matching \"pkcs11:token=Absent%20UKey\" is present"},
      {"a certificate without its key",
       {"pkcs11:token=Company%20UKey;object=colleague", "--pkcs11-module", module,
        "--sign-password-file", Path("pin.txt")},
       kExitError,
       "has no private key beside it"},
      {"a PIN in the URI",
       {rsa + QStringLiteral("?pin-value=") + kTestPin, "--pkcs11-module", module},
       kExitError,
       "may not hold the PIN (pin-value)"},
      {"no PIN to be had: no file, no variable, no terminal",
       {rsa, "--pkcs11-module", module},
       kExitError,
       "SEALMAKER_PIN"},
      {"a module for a PKCS#12 file",
       {Path("id.p12"), "--pkcs11-module", module, "--sign-password-file", Path("pin.txt")},
       kExitUsage,
       "--pkcs11-module belongs to --sign pkcs11:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome refused = Stamp(c.signing);
    EXPECT_EQ(refused.status, c.status) << refused.err;
    EXPECT_THAT(refused.err, HasSubstr(c.message));
    EXPECT_THAT(refused.err, Not(HasSubstr(kTestPin)));
    EXPECT_THAT(refused.err, Not(HasSubstr("wrong test-only PIN")));
    EXPECT_FALSE(QFile::exists(Path("out.pdf")));
  }
}

}  // namespace
}  // namespace sealmaker::cli
