// SPDX-License-Identifier: GPL-3.0-or-later
#include "softhsm_token.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

namespace sealmaker::sign::testing {
namespace {

// Drives SoftHSM2 tokens from tests by writing a configuration file and running softhsm2-util and
// pkcs11-tool as child processes. The constructor writes the configuration first, because each
// child finds the tokens through the SOFTHSM2_CONF that Environment() sets. AddToken must come
// before Put, which picks its token by label and passes keys and certificates as DER in a
// temporary file. SoftHsmInThisProcess sets the same variable for the test process itself.
QByteArray PrivateKeyDer(EVP_PKEY* key) {
  unsigned char* der = nullptr;
  const int size = i2d_PrivateKey(key, &der);
  QByteArray bytes(reinterpret_cast<const char*>(der), size > 0 ? size : 0);
  OPENSSL_free(der);
  return bytes;
}

// A failed ASSERT leaves only this function: the failure is recorded and the caller carries on.
// The same holds for Run.
void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  ASSERT_EQ(file.write(bytes), bytes.size());
}

}  // namespace

QString SoftHsmModule() {
  return QStringLiteral(SEALMAKER_SOFTHSM_MODULE);
}

SoftHsm::SoftHsm() {
  QDir().mkpath(dir_.filePath(QStringLiteral("tokens")));
  WriteBytes(ConfigFile(), "directories.tokendir = " + dir_.filePath("tokens").toUtf8() +
                               "\nobjectstore.backend = file\nlog.level = ERROR\n");
}

QProcessEnvironment SoftHsm::Environment() const {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Replaces a value inherited from the system in this copy only; the process's own environment
  // stays as it was.
  environment.insert(QStringLiteral("SOFTHSM2_CONF"), ConfigFile());
  return environment;
}

void SoftHsm::Run(const QString& program, const QStringList& arguments) const {
  QProcess process;
  process.setProcessEnvironment(Environment());
  process.start(program, arguments);
  // Also false when the program could not be started, so a tool that is not installed is reported
  // here by name.
  ASSERT_TRUE(process.waitForFinished(60'000)) << program.toStdString();
  // An exit code means something only after a normal exit, so a crash is ruled out first.
  ASSERT_EQ(process.exitStatus(), QProcess::NormalExit);
  ASSERT_EQ(process.exitCode(), 0)
      << program.toStdString() << ": " << process.readAllStandardError().toStdString();
}

void SoftHsm::AddToken(const QString& label) {
  // With --free the tool picks an unused slot itself, so several tokens can be added without
  // counting slots.
  Run(QStringLiteral("softhsm2-util"),
      {"--init-token", "--free", "--label", label, "--so-pin", kTestSoPin, "--pin", kTestPin});
}

void SoftHsm::Put(const QString& token, EVP_PKEY* key, X509* certificate, const QByteArray& id,
                  const QString& label) {
  // The tool takes the id as hex digits: the bytes 01 a0 are passed as "01a0". Key and certificate
  // share id and label, which ties them together.
  const QStringList common{"--module", SoftHsmModule(), "--token-label", token,      "--login",
                           "--pin",    kTestPin,        "--id",          id.toHex(), "--label",
                           label};
  const QString file = Path(QStringLiteral("object.der"));
  if (key != nullptr) {
    WriteBytes(file, PrivateKeyDer(key));
    Run(QStringLiteral("pkcs11-tool"),
        common + QStringList{"--write-object", file, "--type", "privkey"});
  }
  if (certificate != nullptr) {
    unsigned char* der = nullptr;
    const int size = i2d_X509(certificate, &der);
    // Opening with WriteOnly truncates, so nothing of a longer key written before remains behind
    // the certificate.
    WriteBytes(file, QByteArray(reinterpret_cast<const char*>(der), size));
    OPENSSL_free(der);
    Run(QStringLiteral("pkcs11-tool"),
        common + QStringList{"--write-object", file, "--type", "cert"});
  }
  // Leaves no copy of the key outside the token's store.
  QFile::remove(file);
}

// Both members are read before the body overwrites the variable. wasSet_ tells an unset variable
// from one set to nothing, which was_ cannot do by being empty.
SoftHsmInThisProcess::SoftHsmInThisProcess(const SoftHsm& hsm)
    : wasSet_(qEnvironmentVariableIsSet("SOFTHSM2_CONF")), was_(qgetenv("SOFTHSM2_CONF")) {
  qputenv("SOFTHSM2_CONF", QFile::encodeName(hsm.ConfigFile()));
}

// Objects whose lifetimes overlap must end in reverse order, or an older value would be put back
// too early.
SoftHsmInThisProcess::~SoftHsmInThisProcess() {
  if (wasSet_) {
    qputenv("SOFTHSM2_CONF", was_);
  } else {
    qunsetenv("SOFTHSM2_CONF");
  }
}

}  // namespace sealmaker::sign::testing
