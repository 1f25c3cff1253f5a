// SPDX-License-Identifier: GPL-3.0-or-later
#include "local_ocsp.h"

#include <QDateTime>
#include <QTcpServer>
#include <stdexcept>

#include "openssl_command.h"
#include "test_pki.h"

namespace sealmaker::sign::testing {
namespace {

// A line of openssl ca's index: status, expiry, revocation time, serial (hex), file, subject.
QByteArray IndexLine(X509* certificate, bool revoked) {
  const ASN1_INTEGER* serial = X509_get_serialNumber(certificate);
  BIGNUM* number = ASN1_INTEGER_to_BN(serial, nullptr);
  char* hex = BN_bn2hex(number);
  QByteArray serialHex(hex);
  OPENSSL_free(hex);
  BN_free(number);
  // The index holds serials as whole bytes, so an odd number of digits gets a leading zero: "ABC"
  // becomes "0ABC".
  if (serialHex.size() % 2 != 0) serialHex.prepend('0');
  char* subject = X509_NAME_oneline(X509_get_subject_name(certificate), nullptr, 0);
  const QByteArray name(subject);
  OPENSSL_free(subject);
  // A fixed expiry, not the certificate's own: the last second of 2049, after which a two-digit
  // year of 50 would mean 1950.
  const QByteArray expiry = "491231235959Z";
  const QByteArray when =
      revoked
          ? QDateTime::currentDateTimeUtc().addSecs(-3600).toString("yyMMddHHmmss'Z'").toLatin1()
          : QByteArray();
  // The fields are separated by tabs, so a good certificate's empty revocation time still keeps
  // its place between two tabs.
  return (revoked ? "R" : "V") + QByteArray("\t") + expiry + '\t' + when + '\t' + serialHex +
         "\tunknown\t" + name + '\n';
}

}  // namespace

LocalOcspResponder::LocalOcspResponder(const TestIdentity& ca, const QList<X509*>& good,
                                       const QList<X509*>& revoked) {
  WriteFile(dir_.filePath("ca.pem"), CertificatePem(ca.certificate.get()));
  WriteFile(dir_.filePath("ca.key"), KeyPem(ca.key.get()));
  QByteArray index;
  for (X509* certificate : good)
    index += IndexLine(certificate, false);
  for (X509* certificate : revoked)
    index += IndexLine(certificate, true);
  WriteFile(dir_.filePath("index.txt"), index);
  // Lets several certificates with the same subject stand in one index, which openssl would
  // otherwise refuse to load.
  WriteFile(dir_.filePath("index.txt.attr"), "unique_subject = no\n");
}

LocalOcspResponder::~LocalOcspResponder() {
  if (process_.state() != QProcess::NotRunning) {
    process_.kill();
    process_.waitForFinished(10'000);
  }
}

int LocalOcspResponder::FreePort() {
  // Listening without a port number lets the system pick one. The probe closes on return, so the
  // number is free again but not reserved.
  QTcpServer probe;
  if (!probe.listen(QHostAddress::LocalHost)) throw std::runtime_error("no free port");
  return probe.serverPort();
}

void LocalOcspResponder::Start(int port) {
  // Url() is built from this value, so before Start() it names port 0.
  port_ = port;
  // With both channels in one stream, the loop below finds the ready line on either, and an error
  // text ends up in the exception.
  process_.setProcessChannelMode(QProcess::MergedChannels);
  process_.start(QStringLiteral(SEALMAKER_OPENSSL_COMMAND),
                 {"ocsp", "-port", QString::number(port), "-index", dir_.filePath("index.txt"),
                  "-CA", dir_.filePath("ca.pem"), "-rsigner", dir_.filePath("ca.pem"), "-rkey",
                  dir_.filePath("ca.key"), "-ndays", "1"});
  if (!process_.waitForStarted(10'000)) throw std::runtime_error("openssl ocsp does not start");
  // It says so once it listens. A connection to find out would do no good: one that sends no
  // request leaves the responder waiting on it.
  QByteArray said;
  while (!said.contains("waiting for OCSP client connections")) {
    // The ten seconds apply to each wait for output, not to the whole start. The wait also fails
    // when the process exits early.
    if (!process_.waitForReadyRead(10'000)) {
      throw std::runtime_error("openssl ocsp does not listen: " + said.toStdString());
    }
    said += process_.readAll();
  }
}

QUrl LocalOcspResponder::Url() const {
  return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port_));
}

}  // namespace sealmaker::sign::testing
