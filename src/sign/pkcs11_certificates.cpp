// SPDX-License-Identifier: GPL-3.0-or-later
#include "sign/pkcs11_certificates.h"

#include <QFileInfo>

#include "sign/pkcs11_session.h"
#include "sign/pkcs11_uri.h"
#include "sign/sign_error.h"

namespace sealmaker::sign {

// Picks the PKCS#11 module that reaches the tokens and turns the certificates found through it
// into plain text entries. The listing takes a module path, opens a session of its own for that
// path and drops it on return. Its entries hold converted text and a flag rather than OpenSSL or
// libp11 objects, so they stay usable after the session has gone.
QString SystemPkcs11Module() {
  // Where p11-kit's own package puts its proxy on this system, known when the program is built.
  const QString proxy = QStringLiteral(SEALMAKER_P11_KIT_PROXY);
  return QFileInfo(proxy).isFile() ? proxy : QString();
}

QString Pkcs11ModuleFor(const QString& given) {
  if (!given.isEmpty()) return given;
  const QString proxy = SystemPkcs11Module();
  if (proxy.isEmpty()) {
    throw SignError(SignErrorCode::kNoPkcs11Module, {QStringLiteral(SEALMAKER_P11_KIT_PROXY)});
  }
  return proxy;
}

QList<TokenCertificate> ListTokenCertificates(const QString& modulePath, const SecretText* pin) {
  const std::shared_ptr<Pkcs11Session> session = Pkcs11Session::Open(modulePath);
  QList<TokenCertificate> certificates;
  for (const Pkcs11Session::Listed& listed :
       session->ListCertificates(Pkcs11Uri::Parse(QStringLiteral("pkcs11:")), pin)) {
    // Borrowed from the certificate that `listed` owns, so it must not be freed or kept beyond
    // this round.
    const X509_NAME* subject = X509_get_subject_name(listed.certificate.get());
    certificates.append(
        {QString::fromUtf8(listed.tokenLabel), NameEntry(subject, NID_commonName),
         NameEntry(subject, NID_organizationName),
         Pkcs11Uri::ForObject(listed.tokenLabel, listed.tokenSerial, listed.id, listed.label),
         listed.hasKey});
  }
  return certificates;
}

}  // namespace sealmaker::sign
