// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// USB keys made at test time: SoftHSM2 tokens in a folder of the test's own, never the system's
// token store, filled with softhsm2-util and pkcs11-tool (opensc). The PINs here are test-only.

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "sign/openssl_handles.h"

namespace sealmaker::sign::testing {

// The user PIN and the security officer's PIN of every test token (test-only).
inline constexpr char kTestPin[] = "test-only PIN 2468";
inline constexpr char kTestSoPin[] = "test-only SO PIN 1357";

// SoftHSM2's PKCS#11 module, as Debian installs it.
QString SoftHsmModule();

// A SoftHSM2 configuration of its own and the tokens made in it.
class SoftHsm {
 public:
  SoftHsm();

  // Makes a token labelled `label`, its PINs kTestPin and kTestSoPin.
  void AddToken(const QString& label);
  // Puts `key` and `certificate` (either may be null) on the token `token` as objects labelled
  // `label` with the CKA_ID `id`. The key is written to the token and never read back: a
  // signature made with it is made by the token.
  void Put(const QString& token, EVP_PKEY* key, X509* certificate, const QByteArray& id,
           const QString& label);

  // The configuration file that SOFTHSM2_CONF must name for the module to find these tokens.
  QString ConfigFile() const { return dir_.filePath(QStringLiteral("softhsm2.conf")); }
  // The system's environment with SOFTHSM2_CONF naming ConfigFile(): for a child process.
  QProcessEnvironment Environment() const;
  QString Path(const QString& name) const { return dir_.filePath(name); }

 private:
  void Run(const QString& program, const QStringList& arguments) const;
  QTemporaryDir dir_;
};

// While it lives, this process's SOFTHSM2_CONF names `hsm`'s configuration, for the tests that
// load the module themselves; the variable's earlier state comes back after.
class SoftHsmInThisProcess {
 public:
  explicit SoftHsmInThisProcess(const SoftHsm& hsm);
  ~SoftHsmInThisProcess();
  SoftHsmInThisProcess(const SoftHsmInThisProcess&) = delete;
  SoftHsmInThisProcess& operator=(const SoftHsmInThisProcess&) = delete;

 private:
  bool wasSet_;
  QByteArray was_;
};

}  // namespace sealmaker::sign::testing
