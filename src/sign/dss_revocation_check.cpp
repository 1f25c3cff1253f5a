// SPDX-License-Identifier: GPL-3.0-or-later
#include "sign/dss_revocation_check.h"

#include "sign/crl_check.h"
#include "sign/ocsp_check.h"
#include "sign/revocation_chain.h"

namespace sealmaker::sign {
namespace {

// What the data of `dss` says of `certificate`, issued by `issuer`: good from the first that
// says so, revoked from any that says so, else why none counts.
struct Covered {
  // Holds the best answer so far, or the latest reason for having none.
  RevocationFinding finding;
  bool byOcsp = false;
};

// Goes through all responses and then all lists without stopping at a good one, because a later
// one may still say revoked.
Covered Cover(X509* certificate, X509* issuer, STACK_OF(X509) * others,
              const std::vector<Crl>& crls, const DssContents& dss, const RevocationTime& time) {
  Covered covered;
  // This text survives only when no response or list that concerns the certificate was found and
  // rejected.
  covered.finding.problem = QStringLiteral("no OCSP response or CRL in the document speaks for it");
  const auto consider = [&covered](const RevocationFinding& finding, bool ocsp) {
    // Revoked replaces whatever is held, and good replaces all but revoked. When a response and a
    // list both say good, the list comes later and is kept, so `byOcsp` ends false.
    if (finding.status == RevocationStatus::kRevoked ||
        (finding.status == RevocationStatus::kGood &&
         covered.finding.status != RevocationStatus::kRevoked)) {
      covered = {finding, ocsp};
    } else if (covered.finding.status == RevocationStatus::kUnusable && finding.concerns) {
      // Each further reason overwrites the one before, so the last rejected item that concerns the
      // certificate is the one reported.
      covered.finding.problem =
          (ocsp ? QStringLiteral("its OCSP response: ") : QStringLiteral("its CRL: ")) +
          finding.problem;
    }
  };
  for (const QByteArray& response : dss.ocspResponses)
    consider(CheckOcspResponse(response, certificate, issuer, others, time), true);
  for (const Crl& crl : crls)
    consider(CheckCrl(crl.get(), certificate, issuer, time), false);
  return covered;
}

}  // namespace

RevocationCheck CheckRevocationInDss(const QByteArray& cms, const DssContents& dss,
                                     const QDateTime& at) {
  RevocationCheck check;
  check.at = at;
  // Certificates alone in the /DSS do not count as data: the state stays kNotChecked.
  if (dss.ocspResponses.isEmpty() && dss.crls.isEmpty()) return check;
  const Cms signature = ParseCms(cms);
  const std::vector<X509*> signers =
      signature != nullptr ? SignersOf(signature.get()) : std::vector<X509*>{};
  // Set before the first early return below, so those that find no usable data only need to fill
  // in `detail`.
  check.state = RevocationState::kIncomplete;
  // A signature that cannot be parsed gives an empty signer list and ends here too, before
  // `signature` is used again.
  if (signers.size() != 1) {
    check.detail = QStringLiteral("the signature's signer cannot be found");
    return check;
  }
  CertificatePool pool;
  pool.AddFrom(signature.get());
  for (const QByteArray& der : dss.certificates)
    pool.AddDer(der);
  // The chain is walked from the pointer the pool returns, with the certificates of both the
  // signature and the /DSS already added as possible issuers.
  X509* leaf = pool.Add(signers.front());
  const Certificates others = pool.Stack();
  std::vector<Crl> crls;
  for (const QByteArray& bytes : dss.crls) {
    // Lists are parsed once for the whole chain; bytes that are no CRL are dropped without failing
    // the check.
    if (Crl crl = ParseCrl(bytes)) crls.push_back(std::move(crl));
  }
  // False asks about the past moment `at`, not about now, so data issued later counts as well.
  const RevocationTime time{at, false};
  for (X509* certificate : pool.ChainOf(leaf)) {
    // No issuer above a self-issued certificate could revoke it. For a signer, an intermediate and
    // a root, two certificates are checked.
    if (SelfIssued(certificate)) break;
    X509* issuer = pool.IssuerOf(certificate);
    const QString name = CertificateName(certificate);
    if (issuer == nullptr) {
      check.detail = QStringLiteral(
                         "the issuer of \"%1\" is in neither the signature nor the "
                         "document's validation data")
                         .arg(name);
      return check;
    }
    const Covered covered = Cover(certificate, issuer, others.get(), crls, dss, time);
    // Revocation of one certificate decides the whole chain, so those above it are not looked at.
    if (covered.finding.status == RevocationStatus::kRevoked) {
      check.state = RevocationState::kRevoked;
      check.detail = QStringLiteral("\"%1\" was revoked on %2")
                         .arg(name, covered.finding.revokedAt.toString(Qt::ISODate));
      return check;
    }
    if (covered.finding.status != RevocationStatus::kGood) {
      check.detail = QStringLiteral("\"%1\": %2").arg(name, covered.finding.problem);
      return check;
    }
    // The conditional picks the counter itself, not a copy, so each good certificate adds to
    // exactly one of the two.
    ++(covered.byOcsp ? check.ocspUsed : check.crlUsed);
  }
  check.state = RevocationState::kGood;
  return check;
}

}  // namespace sealmaker::sign
