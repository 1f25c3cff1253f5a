// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>

namespace sealmaker::sign {

// When revocation data must speak for a certificate. Signing asks about now: the data just
// fetched must be current and say good. Verifying asks about the signing time, years later
// perhaps: the data embedded then must have been current at that time, or issued after it.
struct RevocationTime {
  QDateTime at;     // UTC
  bool now = true;  // `at` is the present: what the responder's certificate is checked at too
};

enum class RevocationStatus {
  kGood,      // not revoked at the time asked (it may have been revoked since: see revokedAt)
  kRevoked,   // revoked at or before the time asked
  kUnusable,  // the data says nothing that can be relied on: see problem
};

// What one OCSP response or CRL says of one certificate.
struct RevocationFinding {
  RevocationStatus status = RevocationStatus::kUnusable;
  QDateTime revokedAt;  // when it was revoked, if the data says it was
  QString problem;      // why the data cannot be used, in English; empty otherwise
  // The data is about this certificate (a response that names it, its issuer's list), whether
  // or not it can be used: only then is its problem worth naming.
  bool concerns = false;
};

}  // namespace sealmaker::sign
