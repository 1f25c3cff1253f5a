// SPDX-License-Identifier: GPL-3.0-or-later
#include "sign/revocation_collector.h"

#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <QFile>
#include <QHash>
#include <optional>

#include "sign/crl_check.h"
#include "sign/ocsp_check.h"
#include "sign/revocation_chain.h"
#include "sign/revocation_http.h"
#include "sign/sign_error.h"

namespace sealmaker::sign {
namespace {

using DistributionPoints = std::unique_ptr<STACK_OF(DIST_POINT), OpenSslFree<CRL_DIST_POINTS_free>>;

void FreeStrings(STACK_OF(OPENSSL_STRING) * strings) {
  X509_email_free(strings);  // OpenSSL's own way to free what X509_get1_ocsp returns
}

// The http URLs of `certificate`'s OCSP responders (its authority information access).
QList<QUrl> OcspUrls(X509* certificate) {
  QList<QUrl> urls;
  // Null when the certificate names no responder; the count is then -1, the loop does not run, and
  // freeing null does nothing.
  STACK_OF(OPENSSL_STRING)* found = X509_get1_ocsp(certificate);
  for (int i = 0; i < sk_OPENSSL_STRING_num(found); ++i) {
    const QUrl url(QString::fromUtf8(sk_OPENSSL_STRING_value(found, i)), QUrl::StrictMode);
    if (url.isValid() && url.scheme() == u"http") urls << url;
  }
  FreeStrings(found);
  return urls;
}

// The http URLs of `certificate`'s CRL distribution points.
QList<QUrl> CrlUrls(X509* certificate) {
  QList<QUrl> urls;
  const DistributionPoints points(static_cast<STACK_OF(DIST_POINT)*>(
      X509_get_ext_d2i(certificate, NID_crl_distribution_points, nullptr, nullptr)));
  for (int i = 0; i < sk_DIST_POINT_num(points.get()); ++i) {
    const DIST_POINT* point = sk_DIST_POINT_value(points.get(), i);
    // Type 0 is a full name. A point without a name, or with one relative to the CRL issuer, gives
    // no URL.
    if (point->distpoint == nullptr || point->distpoint->type != 0) continue;
    const GENERAL_NAMES* names = point->distpoint->name.fullname;
    for (int j = 0; j < sk_GENERAL_NAME_num(names); ++j) {
      const GENERAL_NAME* name = sk_GENERAL_NAME_value(names, j);
      if (name->type != GEN_URI) continue;
      const ASN1_IA5STRING* uri = name->d.uniformResourceIdentifier;
      const QUrl url(QString::fromLatin1(reinterpret_cast<const char*>(ASN1_STRING_get0_data(uri)),
                                         ASN1_STRING_length(uri)),
                     QUrl::StrictMode);
      if (url.isValid() && url.scheme() == u"http") urls << url;
    }
  }
  ClearOpenSslErrors();
  return urls;
}

// Builds the validation data in two phases. AddSignature fills the pool and notes the signers as
// leaves; Collect then walks each leaf's chain and has Cover find revocation data for each
// certificate below the root. Every signature must be added before Collect, because a certificate
// carried by one signature may complete the chain of another. Any certificate that cannot be
// covered ends the run with a SignError, so no partial result is returned.
class Collector {
 public:
  explicit Collector(const RevocationOptions& options) : options_(options) {
    for (const QByteArray& der : options.certificates)
      pool_.AddDer(der);
  }

  void AddSignature(const QByteArray& value) {
    const Cms cms = ParseCms(value);
    if (cms == nullptr) return;
    AddSigned(cms.get());
    // A signature time stamp has a signer of its own, whose chain needs revocation data as well. A
    // document timestamp's token needs no such step, being itself the value passed in.
    if (const Cms token = AttachedTimestamp(cms.get())) AddSigned(token.get());
  }

  DssContents Collect() {
    const Certificates others = pool_.Stack();
    std::vector<X509*> done;
    for (X509* leaf : leaves_) {
      for (X509* certificate : pool_.ChainOf(leaf)) {
        if (std::find(done.begin(), done.end(), certificate) != done.end()) continue;
        done.push_back(certificate);
        contents_.certificates << ToDer(i2d_X509, certificate);
        // The root is embedded above, but has no issuer other than itself to vouch for it.
        if (SelfIssued(certificate)) continue;
        X509* issuer = pool_.IssuerOf(certificate);
        // Reached when the chain stops short of a root, as when the signature leaves the root out
        // and the options do not supply it.
        if (issuer == nullptr) {
          throw SignError(SignErrorCode::kIssuerMissing, {CertificateName(certificate)});
        }
        Cover(certificate, issuer, others.get());
      }
    }
    return contents_;
  }

 private:
  void AddSigned(CMS_ContentInfo* cms) {
    // The pool takes its own references before the CMS is freed by the caller; the leaf kept is
    // the pool's pointer, not the one borrowed from the CMS.
    pool_.AddFrom(cms);
    for (X509* signer : SignersOf(cms))
      leaves_.push_back(pool_.Add(signer));
  }

  // Finds data that says `certificate` is good now: given first, then fetched.
  void Cover(X509* certificate, X509* issuer, STACK_OF(X509) * others) {
    const RevocationTime now{QDateTime::currentDateTimeUtc(), true};
    for (const QByteArray& response : options_.ocspResponses) {
      const RevocationFinding finding =
          CheckOcspResponse(response, certificate, issuer, others, now);
      // Good ends the search, revoked throws, and anything else moves on to the next response, so
      // responses meant for other certificates may be in the list.
      if (Accept(finding, certificate, QStringLiteral("the OCSP response given"))) {
        Keep(contents_.ocspResponses, response);
        return;
      }
    }
    for (const QByteArray& bytes : options_.crls) {
      const Crl crl = ParseCrl(bytes);
      if (crl == nullptr) continue;
      if (Accept(CheckCrl(crl.get(), certificate, issuer, now), certificate,
                 QStringLiteral("the CRL given"))) {
        // Kept byte for byte, unlike a fetched list, so the options must hold DER, which is what
        // ReadCrlFile returns.
        Keep(contents_.crls, bytes);
        return;
      }
    }
    const QString name = CertificateName(certificate);
    // Once the certificate names an http responder, the CRL branch below is not reached: a failure
    // here throws instead of falling back. Only the first URL is asked.
    if (const QList<QUrl> urls = OcspUrls(certificate); !urls.isEmpty()) {
      const OcspRequest request = MakeOcspRequest(certificate, issuer);
      const QByteArray query = request != nullptr ? ToDer(i2d_OCSP_REQUEST, request.get()) : "";
      // An empty query must not go on, because FetchRevocationData takes an empty request to mean
      // a plain GET.
      if (query.isEmpty()) {
        throw SignError(
            SignErrorCode::kRevocationUnusable,
            {name, urls.first().toDisplayString(),
             QStringLiteral("no OCSP request can be made (%1)").arg(TakeOpenSslError())});
      }
      const QByteArray response = FetchRevocationData(urls.first(), query, name, options_.timeout);
      const RevocationFinding finding =
          CheckOcspResponse(response, certificate, issuer, others, now, request.get());
      Require(finding, certificate, urls.first());
      Keep(contents_.ocspResponses, response);
      return;
    }
    if (const QList<QUrl> urls = CrlUrls(certificate); !urls.isEmpty()) {
      const QByteArray bytes = FetchCrl(urls.first(), name);
      const Crl crl = ParseCrl(bytes);
      if (crl == nullptr) {
        throw SignError(SignErrorCode::kRevocationUnusable,
                        {name, urls.first().toDisplayString(), QStringLiteral("it is not a CRL")});
      }
      Require(CheckCrl(crl.get(), certificate, issuer, now), certificate, urls.first());
      // The list is embedded as DER, whatever the server sent.
      Keep(contents_.crls, ToDer(i2d_X509_CRL, crl.get()));
      return;
    }
    throw SignError(SignErrorCode::kNoRevocationSource, {name});
  }

  // A CRL serves every certificate of its issuer: fetched once a URL.
  QByteArray FetchCrl(const QUrl& url, const QString& name) {
    const QString key = url.toString();
    // A failed fetch throws before anything is stored. With three certificates that name the same
    // list, it is downloaded once but parsed and checked three times, and Keep embeds it once.
    if (!fetchedCrls_.contains(key)) {
      fetchedCrls_.insert(key, FetchRevocationData(url, {}, name, options_.timeout));
    }
    return fetchedCrls_.value(key);
  }

  // Whether given data speaks for the certificate; revoked refuses outright.
  static bool Accept(const RevocationFinding& finding, X509* certificate, const QString& source) {
    if (finding.status == RevocationStatus::kRevoked) Refuse(finding, certificate, source);
    // False for unusable data, which is no error while other sources remain to be tried.
    return finding.status == RevocationStatus::kGood;
  }

  // The stricter counterpart of Accept for fetched data: no further source is tried after it, so
  // unusable data throws with its problem named.
  static void Require(const RevocationFinding& finding, X509* certificate, const QUrl& url) {
    const QString server = url.toDisplayString(QUrl::RemoveUserInfo);
    if (finding.status == RevocationStatus::kRevoked) Refuse(finding, certificate, server);
    if (finding.status != RevocationStatus::kGood) {
      throw SignError(SignErrorCode::kRevocationUnusable,
                      {CertificateName(certificate), server, finding.problem});
    }
  }

  [[noreturn]] static void Refuse(const RevocationFinding& finding, X509* certificate,
                                  const QString& source) {
    throw SignError(SignErrorCode::kCertificateRevoked,
                    {CertificateName(certificate),
                     finding.revokedAt.isValid() ? finding.revokedAt.toString(Qt::ISODate)
                                                 : QStringLiteral("an unknown date"),
                     source});
  }

  static void Keep(QList<QByteArray>& list, const QByteArray& der) {
    // Compared by content, since one response or list can cover several certificates.
    if (!list.contains(der)) list << der;
  }

  // Held by reference, so the options must outlive the collector.
  const RevocationOptions& options_;
  CertificatePool pool_;
  // Borrowed from pool_, whose references keep them valid. Repeats are possible and are skipped in
  // Collect.
  std::vector<X509*> leaves_;
  DssContents contents_;
  QHash<QString, QByteArray> fetchedCrls_;
};

QByteArray ReadLimited(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    throw SignError(SignErrorCode::kCannotOpenFile, {fileName, file.errorString()});
  }
  // Asking for one byte beyond the limit tells a file of exactly the limit, which passes, from a
  // larger one, without reading the rest of it.
  const QByteArray bytes = file.read(kMaxRevocationReplyBytes + 1);
  if (bytes.size() > kMaxRevocationReplyBytes) {
    throw SignError(SignErrorCode::kRevocationFileTooLarge,
                    {fileName, QString::number(kMaxRevocationReplyBytes)});
  }
  return bytes;
}

}  // namespace

DssContents CollectValidationData(const QList<QByteArray>& signatureValues,
                                  const RevocationOptions& options) {
  // Drops errors left by earlier OpenSSL calls, so that a message built from the queue does not
  // report one of them.
  ClearOpenSslErrors();
  Collector collector(options);
  for (const QByteArray& value : signatureValues)
    collector.AddSignature(value);
  return collector.Collect();
}

QByteArray ReadOcspResponseFile(const QString& fileName) {
  QByteArray bytes = ReadLimited(fileName);
  if (!IsOcspResponse(bytes)) {
    // The BIO reads straight from the buffer of `bytes` without copying, so it must not be read
    // again once `bytes` is replaced below.
    const Bio input(BIO_new_mem_buf(bytes.constData(), static_cast<int>(bytes.size())));
    char* name = nullptr;
    char* header = nullptr;
    unsigned char* data = nullptr;
    long size = 0;
    if (PEM_read_bio(input.get(), &name, &header, &data, &size) == 1 &&
        QByteArrayView(name) == "OCSP RESPONSE") {
      bytes = QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    }
    OPENSSL_free(name);
    OPENSSL_free(header);
    OPENSSL_free(data);
    ClearOpenSslErrors();
    // Catches both a file that was not PEM, whose bytes are unchanged, and a PEM block with the
    // right label but other content.
    if (!IsOcspResponse(bytes)) throw SignError(SignErrorCode::kNotOcspResponse, {fileName});
  }
  return bytes;
}

QByteArray ReadCrlFile(const QString& fileName) {
  const Crl crl = ParseCrl(ReadLimited(fileName));
  if (crl == nullptr) throw SignError(SignErrorCode::kNotCrl, {fileName});
  // Encoded anew from the parsed list, so that a PEM file comes out as DER too.
  return ToDer(i2d_X509_CRL, crl.get());
}

}  // namespace sealmaker::sign
