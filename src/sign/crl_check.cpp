// SPDX-License-Identifier: GPL-3.0-or-later
#include "sign/crl_check.h"

#include <openssl/pem.h>

namespace sealmaker::sign {
namespace {

// Clocks of authorities and signers disagree by minutes.
constexpr qint64 kClockSkewSeconds = 300;

// Builds the finding for a list that cannot be used, its status left at the default. `concerns`
// tells the caller whether the reason is worth reporting for this certificate.
RevocationFinding Unusable(const QString& why, bool concerns = true) {
  ClearOpenSslErrors();
  RevocationFinding finding;
  finding.problem = why;
  finding.concerns = concerns;
  return finding;
}

}  // namespace

Crl ParseCrl(const QByteArray& bytes) {
  // d2i moves the pointer it is given, so it gets this copy, and the PEM attempt still starts at
  // the first byte.
  const unsigned char* in = Bytes(bytes);
  Crl crl(d2i_X509_CRL(nullptr, &in, bytes.size()));
  if (crl == nullptr) {
    const Bio input(BIO_new_mem_buf(bytes.constData(), static_cast<int>(bytes.size())));
    crl.reset(PEM_read_bio_X509_CRL(input.get(), nullptr, nullptr, nullptr));
  }
  // A failed DER attempt leaves errors in OpenSSL's queue even when the PEM attempt then succeeds.
  ClearOpenSslErrors();
  return crl;
}

RevocationFinding CheckCrl(X509_CRL* crl, X509* certificate, X509* issuer,
                           const RevocationTime& time) {
  // A document may hold lists of several issuers, so a list of another one is passed over without
  // its reason being reported.
  if (X509_NAME_cmp(X509_CRL_get_issuer(crl), X509_get_subject_name(issuer)) != 0) {
    return Unusable(QStringLiteral("it is not the list of the certificate's issuer"), false);
  }
  if (X509_CRL_verify(crl, X509_get0_pubkey(issuer)) != 1) {
    return Unusable(QStringLiteral("its signature does not verify with the issuer's key"));
  }
  const QDateTime from = ToDateTime(X509_CRL_get0_lastUpdate(crl));
  // nextUpdate is optional in a CRL. Without it `to` stays invalid, which means no end when
  // checking for now, but rules out `spans` below.
  const QDateTime to = X509_CRL_get0_nextUpdate(crl) != nullptr
                           ? ToDateTime(X509_CRL_get0_nextUpdate(crl))
                           : QDateTime();
  if (!from.isValid()) return Unusable(QStringLiteral("its time cannot be read"));
  if (time.now) {
    // At 12:00 a list dated 12:04 passes and one dated 12:06 does not; the end gets no such
    // tolerance.
    if (from.addSecs(-kClockSkewSeconds) > time.at || (to.isValid() && to < time.at)) {
      return Unusable(QStringLiteral("it is not current"));
    }
  } else {
    // Issued after the time asked, it speaks for that time; issued before, only while it was
    // current.
    const bool after = from.addSecs(kClockSkewSeconds) >= time.at;
    // A list issued on 10 January with its next update on 17 January speaks for 5 January through
    // `after` and for 12 January through `spans`, but not for 20 January.
    const bool spans = to.isValid() && from <= time.at && time.at <= to;
    if (!after && !spans) return Unusable(QStringLiteral("it was not current at that time"));
  }
  RevocationFinding finding;
  finding.status = RevocationStatus::kGood;
  finding.concerns = true;
  X509_REVOKED* entry = nullptr;
  // The call returns 2 for an entry with the reason removeFromCRL, so a certificate released from
  // hold stays good.
  if (X509_CRL_get0_by_cert(crl, &entry, certificate) == 1 && entry != nullptr) {
    // The date is kept even when the status stays good. One that cannot be read counts as revoked,
    // since nothing then shows the certificate was good at the time asked.
    finding.revokedAt = ToDateTime(X509_REVOKED_get0_revocationDate(entry));
    // Revoked after the time asked: the certificate was good then.
    if (time.now || !finding.revokedAt.isValid() || finding.revokedAt <= time.at) {
      finding.status = RevocationStatus::kRevoked;
    }
  }
  ClearOpenSslErrors();
  return finding;
}

}  // namespace sealmaker::sign
