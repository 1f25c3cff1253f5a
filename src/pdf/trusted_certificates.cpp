// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdf/trusted_certificates.h"

#include <QSettings>
#include <QStringList>
#include <memory>

#include "sign/signature_verifier.h"

namespace sealmaker::app {
namespace {

// Holds a list of DER certificates in memory, filled from PEM files or from the base64 strings
// stored under one settings key. Adding and clearing change only the object; Keep has to be called
// before a later Load sees the change. Both ways of filling the list skip a certificate it already
// holds.
constexpr char kSettingsKey[] = "verify/trustedCertificates";

// Load and Keep both open the settings here, so they meet the same file.
std::unique_ptr<QSettings> UserSettings() {
  return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                     QStringLiteral("sealmaker"), QStringLiteral("sealmaker"));
}

}  // namespace

TrustedCertificates TrustedCertificates::Load() {
  TrustedCertificates trusted;
  for (const QString& text : UserSettings()->value(kSettingsKey).toStringList()) {
    const QByteArray der = QByteArray::fromBase64(text.toLatin1());
    // An entry that decodes to nothing is passed over, and a missing key gives an empty list.
    if (!der.isEmpty() && !trusted.der_.contains(der)) trusted.der_.append(der);
  }
  return trusted;
}

void TrustedCertificates::AddFile(const QString& fileName) {
  // The whole file is read before the first certificate is added, so a throw leaves the list as it
  // was.
  for (const QByteArray& der : sign::ReadTrustedCertificates(fileName)) {
    if (!der_.contains(der)) der_.append(der);
  }
}

void TrustedCertificates::Clear() {
  der_.clear();
}

bool TrustedCertificates::Keep() const {
  QStringList texts;
  for (const QByteArray& der : der_)
    texts.append(QString::fromLatin1(der.toBase64()));
  const std::unique_ptr<QSettings> settings = UserSettings();
  settings->setValue(kSettingsKey, texts);
  // setValue may only change the copy in memory; sync writes it out, so that status() can tell
  // whether that worked.
  settings->sync();
  return settings->status() == QSettings::NoError;
}

}  // namespace sealmaker::app
