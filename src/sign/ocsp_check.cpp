// SPDX-License-Identifier: GPL-3.0-or-later
#include "sign/ocsp_check.h"

#include <openssl/x509_vfy.h>

#include <ctime>

namespace sealmaker::sign {
namespace {

using OcspResponse = std::unique_ptr<OCSP_RESPONSE, OpenSslFree<OCSP_RESPONSE_free>>;
using OcspBasic = std::unique_ptr<OCSP_BASICRESP, OpenSslFree<OCSP_BASICRESP_free>>;
using OcspCertId = std::unique_ptr<OCSP_CERTID, OpenSslFree<OCSP_CERTID_free>>;

// Clocks of responders and signers disagree by minutes.
constexpr long kClockSkewSeconds = 300;

// Null means the bytes are not an OCSP response; an error answer from a responder still parses.
OcspResponse Parse(const QByteArray& der) {
  const unsigned char* in = Bytes(der);
  OcspResponse response(d2i_OCSP_RESPONSE(nullptr, &in, der.size()));
  ClearOpenSslErrors();
  return response;
}

// Here `concerns` defaults to false, since the early checks fail before the response is known to
// be about the certificate. Failures after FindStatus pass true.
RevocationFinding Unusable(const QString& why, bool concerns = false) {
  ClearOpenSslErrors();
  RevocationFinding finding;
  finding.problem = why;
  finding.concerns = concerns;
  return finding;
}

// The responder's signature and its authority for `issuer`'s certificates, its certificate
// checked at `time`.
bool SignedByResponder(OCSP_BASICRESP* basic, X509* issuer, STACK_OF(X509) * others,
                       const QDateTime& time) {
  const CertificateStore store(X509_STORE_new());
  // The issuer is the only certificate in the store, so a responder has to lead back to it and not
  // to some other authority. The store takes its own reference, and the caller keeps its own.
  if (store == nullptr || X509_STORE_add_cert(store.get(), issuer) != 1) return false;
  X509_VERIFY_PARAM* parameters = X509_STORE_get0_param(store.get());
  // The issuer is often an intermediate. Without this flag OpenSSL would want the chain to go on
  // to a self-signed root, which is not in the store.
  X509_VERIFY_PARAM_set_flags(parameters, X509_V_FLAG_PARTIAL_CHAIN);
  // Without a set time OpenSSL would use the current one, and an old response would fail once its
  // responder's certificate had expired.
  X509_VERIFY_PARAM_set_time(parameters, static_cast<std::time_t>(time.toSecsSinceEpoch()));
  // The call returns 0 or a negative number on failure, so only 1 counts. `others` is where it may
  // find a responder certificate that the response does not carry.
  return OCSP_basic_verify(basic, others, store.get(), 0) == 1;
}

// The single response for `certificate`: by a SHA-1 identifier, which this program asks with,
// else SHA-256, which other programs may have asked with.
bool FindStatus(OCSP_BASICRESP* basic, X509* certificate, X509* issuer, int* status, int* reason,
                ASN1_GENERALIZEDTIME** revoked, ASN1_GENERALIZEDTIME** thisUpdate,
                ASN1_GENERALIZEDTIME** nextUpdate) {
  // An identifier matches only when it was made with the same digest as the one in the response,
  // hence one attempt for each.
  for (const EVP_MD* digest : {EVP_sha1(), EVP_sha256()}) {
    const OcspCertId id(OCSP_cert_to_id(digest, certificate, issuer));
    // The times handed back point into `basic`, so they may be used only while it lives.
    if (id != nullptr && OCSP_resp_find_status(basic, id.get(), status, reason, revoked, thisUpdate,
                                               nextUpdate) == 1) {
      return true;
    }
  }
  return false;
}

QDateTime ProducedAt(OCSP_BASICRESP* basic) {
  return ToDateTime(OCSP_resp_get0_produced_at(basic));
}

}  // namespace

OcspRequest MakeOcspRequest(X509* certificate, X509* issuer) {
  OcspRequest request(OCSP_REQUEST_new());
  // The identifier is a plain pointer because the request takes it over once it is added. Until
  // then it belongs to this function, which frees it on failure; freeing null does nothing.
  OCSP_CERTID* id = OCSP_cert_to_id(EVP_sha1(), certificate, issuer);
  if (request == nullptr || id == nullptr || OCSP_request_add0_id(request.get(), id) == nullptr) {
    OCSP_CERTID_free(id);
    ClearOpenSslErrors();
    return nullptr;
  }
  // A null value with length -1 makes OpenSSL generate a random nonce of its default length.
  if (OCSP_request_add1_nonce(request.get(), nullptr, -1) != 1) {
    ClearOpenSslErrors();
    return nullptr;
  }
  return request;
}

bool IsOcspResponse(const QByteArray& der) {
  return Parse(der) != nullptr;
}

// The checks run from the outside in: form, answer, nonce, certificate, signature, then time. The
// status is acted on only after all of them pass.
RevocationFinding CheckOcspResponse(const QByteArray& der, X509* certificate, X509* issuer,
                                    STACK_OF(X509) * others, const RevocationTime& time,
                                    OCSP_REQUEST* request) {
  const OcspResponse response = Parse(der);
  if (response == nullptr) return Unusable(QStringLiteral("it is not an OCSP response"));
  const int answer = OCSP_response_status(response.get());
  // Any other answer, such as "trylater", carries no certificate status, so there is nothing
  // further to read.
  if (answer != OCSP_RESPONSE_STATUS_SUCCESSFUL) {
    return Unusable(QStringLiteral("the responder answered \"%1\"")
                        .arg(QLatin1StringView(OCSP_response_status_str(answer))));
  }
  const OcspBasic basic(OCSP_response_get1_basic(response.get()));
  if (basic == nullptr) return Unusable(QStringLiteral("it holds no basic OCSP response"));
  // Only 0, two nonces that differ, is refused. A responder that leaves the nonce out gives -1 and
  // is accepted, as many send responses made in advance.
  if (request != nullptr && OCSP_check_nonce(request, basic.get()) == 0) {
    return Unusable(QStringLiteral("it answers another request (its nonce differs)"));
  }
  // OpenSSL's status values start at 0, so -1 stands for none of them.
  int status = -1;
  int reason = -1;
  ASN1_GENERALIZEDTIME* revoked = nullptr;
  ASN1_GENERALIZEDTIME* thisUpdate = nullptr;
  ASN1_GENERALIZEDTIME* nextUpdate = nullptr;
  if (!FindStatus(basic.get(), certificate, issuer, &status, &reason, &revoked, &thisUpdate,
                  &nextUpdate)) {
    return Unusable(QStringLiteral("it does not answer for this certificate"));
  }
  const QDateTime produced = ProducedAt(basic.get());
  // For a past time the responder's certificate must be valid when it answered. A response
  // produced in 2021 about a signature of 2020 is checked as of 2021, so a responder certificate
  // first issued in 2021 is accepted.
  if (!SignedByResponder(basic.get(), issuer, others, time.now ? time.at : produced)) {
    return Unusable(
        QStringLiteral("it is not signed by the certificate's issuer or a responder the issuer "
                       "named"),
        true);
  }
  if (time.now) {
    // OpenSSL compares with the system clock here, not with `time.at`. It allows 300 seconds of
    // skew, and -1 sets no limit on the response's age.
    if (OCSP_check_validity(thisUpdate, nextUpdate, kClockSkewSeconds, -1) != 1) {
      return Unusable(QStringLiteral("it is not current"), true);
    }
  } else {
    // Issued after the time asked, it speaks for that time; issued before, only while it was
    // current.
    const QDateTime from = ToDateTime(thisUpdate);
    const QDateTime to = nextUpdate != nullptr ? ToDateTime(nextUpdate) : QDateTime();
    // For 12:00, a response of 12:03 passes here, and so does one of 11:56 thanks to the skew. One
    // of 11:50 needs a nextUpdate of 12:00 or later to pass through `spans`.
    const bool after = from.addSecs(kClockSkewSeconds) >= time.at;
    const bool spans = to.isValid() && from <= time.at && time.at <= to;
    if (!after && !spans) return Unusable(QStringLiteral("it was not current at that time"), true);
  }
  RevocationFinding finding;
  finding.concerns = true;
  ClearOpenSslErrors();
  switch (status) {
    case V_OCSP_CERTSTATUS_GOOD:
      finding.status = RevocationStatus::kGood;
      return finding;
    case V_OCSP_CERTSTATUS_REVOKED:
      // With a time asked of 1 June, a revocation on 1 July leaves the certificate good and one at
      // that very moment makes it revoked. When checking for now, the date is not compared.
      finding.revokedAt = ToDateTime(revoked);
      // Revoked after the time asked: the certificate was good then.
      finding.status = !time.now && finding.revokedAt > time.at ? RevocationStatus::kGood
                                                                : RevocationStatus::kRevoked;
      return finding;
    default:
      // This reason is reported, because the response was signed properly and does name the
      // certificate.
      return Unusable(QStringLiteral("the responder does not know the certificate"), true);
  }
}

}  // namespace sealmaker::sign
