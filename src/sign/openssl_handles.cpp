// SPDX-License-Identifier: GPL-3.0-or-later
#include "sign/openssl_handles.h"

#include <openssl/err.h>

#include <ctime>

namespace sealmaker::sign {

// Turns OpenSSL's error queue, times, names and certificates into Qt values and owning handles.
// Failures come back as empty, invalid or null results, not exceptions. The functions share the
// thread's error queue: reading a message empties it, and building a trust store clears what
// unparsable certificates left there.
QString TakeOpenSslError() {
  const unsigned long code = ERR_get_error();
  ClearOpenSslErrors();
  if (code == 0) return {};
  const char* reason = ERR_reason_error_string(code);
  return reason != nullptr ? QString::fromUtf8(reason)
                           : QStringLiteral("error %1").arg(code, 0, 16);
}

void ClearOpenSslErrors() {
  ERR_clear_error();
}

QDateTime ToDateTime(const ASN1_TIME* time) {
  std::tm parts{};
  // ASN1_TIME_to_tm takes null as the current time, so null must be ruled out first.
  if (time == nullptr || ASN1_TIME_to_tm(time, &parts) != 1) return {};
  // A tm counts years from 1900 and months from 0: 124 and 0 give January 2024.
  const QDate date(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday);
  const QTime clock(parts.tm_hour, parts.tm_min, parts.tm_sec);
  return QDateTime(date, clock, Qt::UTC);
}

QString NameEntry(const X509_NAME* name, int nid) {
  const int index = X509_NAME_get_index_by_NID(name, nid, -1);
  if (index < 0) return {};
  const ASN1_STRING* value = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, index));
  unsigned char* utf8 = nullptr;
  const int size = ASN1_STRING_to_UTF8(&utf8, value);
  if (size < 0) return {};
  QString text = QString::fromUtf8(reinterpret_cast<const char*>(utf8), size);
  OPENSSL_free(utf8);
  return text;
}

Certificate CertificateFromDer(const QByteArray& der) {
  const unsigned char* in = Bytes(der);
  return Certificate(d2i_X509(nullptr, &in, der.size()));
}

CertificateStore TrustStore(const QList<QByteArray>& trusted) {
  CertificateStore store(X509_STORE_new());
  for (const QByteArray& der : trusted) {
    const Certificate certificate = CertificateFromDer(der);
    if (store != nullptr && certificate != nullptr) {
      // The store takes its own reference, so the handle may free its own.
      X509_STORE_add_cert(store.get(), certificate.get());
    }
  }
  ClearOpenSslErrors();
  return store;
}

}  // namespace sealmaker::sign
