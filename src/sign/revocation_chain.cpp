// SPDX-License-Identifier: GPL-3.0-or-later
#include "sign/revocation_chain.h"

#include <openssl/x509v3.h>

namespace sealmaker::sign {

// Gathers the certificates found in CMS signatures into a pool without repeats and walks from a
// signer up through its issuers. Signers read out of a CMS are borrowed from it, so a caller puts
// them through the pool to get pointers that outlive the CMS. Equal certificates share one pointer
// there, which lets callers compare certificates by address. Failed lookups and parses are
// ordinary here, so they clear OpenSSL's error queue and answer with null or a shorter list.
X509* CertificatePool::Add(X509* certificate) {
  if (certificate == nullptr) return nullptr;
  for (const Certificate& held : held_) {
    if (X509_cmp(held.get(), certificate) == 0) return held.get();
  }
  X509_up_ref(certificate);
  held_.emplace_back(certificate);
  return certificate;
}

X509* CertificatePool::AddDer(const QByteArray& der) {
  const Certificate certificate = CertificateFromDer(der);
  ClearOpenSslErrors();
  return Add(certificate.get());
}

void CertificatePool::AddFrom(CMS_ContentInfo* cms) {
  const Certificates carried(CMS_get1_certs(cms));
  for (int i = 0; i < sk_X509_num(carried.get()); ++i)
    Add(sk_X509_value(carried.get(), i));
}

X509* CertificatePool::IssuerOf(X509* certificate) const {
  for (const Certificate& candidate : held_) {
    if (X509_check_issued(candidate.get(), certificate) != X509_V_OK) continue;
    // Names and key identifiers can match for several candidates, for instance an authority that
    // renewed its key under the same name; only the signature tells them apart, so a failed check
    // moves on to the next one.
    if (X509_verify(certificate, X509_get0_pubkey(candidate.get())) == 1) return candidate.get();
  }
  ClearOpenSslErrors();
  return nullptr;
}

std::vector<X509*> CertificatePool::ChainOf(X509* leaf) const {
  std::vector<X509*> chain{leaf};
  // A pool of n certificates gives a chain of at most n: a loop of cross-signed authorities
  // ends there.
  while (chain.size() <= held_.size() && !SelfIssued(chain.back())) {
    X509* issuer = IssuerOf(chain.back());
    if (issuer == nullptr) break;
    chain.push_back(issuer);
  }
  return chain;
}

Certificates CertificatePool::Stack() const {
  Certificates stack(sk_X509_new_null());
  for (const Certificate& held : held_) {
    // The extra reference gives each entry the same ownership as those from CMS_get1_certs, which
    // also end up in a Certificates handle.
    X509_up_ref(held.get());
    sk_X509_push(stack.get(), held.get());
  }
  return stack;
}

bool SelfIssued(X509* certificate) {
  // Matching names alone are not enough: a certificate for an authority's new key, signed with its
  // old one, can carry the same subject and issuer, yet fails with its own key.
  const bool self = X509_check_issued(certificate, certificate) == X509_V_OK &&
                    X509_verify(certificate, X509_get0_pubkey(certificate)) == 1;
  ClearOpenSslErrors();
  return self;
}

QString CertificateName(X509* certificate) {
  const QString common = NameEntry(X509_get_subject_name(certificate), NID_commonName);
  if (!common.isEmpty()) return common;
  char* line = X509_NAME_oneline(X509_get_subject_name(certificate), nullptr, 0);
  const QString name = QString::fromUtf8(line != nullptr ? line : "");
  OPENSSL_free(line);
  return name;
}

std::vector<X509*> SignersOf(CMS_ContentInfo* cms) {
  std::vector<X509*> signers;
  CMS_set1_signers_certs(cms, nullptr, 0);
  STACK_OF(CMS_SignerInfo)* infos = CMS_get0_SignerInfos(cms);
  for (int i = 0; i < sk_CMS_SignerInfo_num(infos); ++i) {
    X509* certificate = nullptr;
    CMS_SignerInfo_get0_algs(sk_CMS_SignerInfo_value(infos, i), nullptr, &certificate, nullptr,
                             nullptr);
    // A signer whose certificate the CMS does not carry stays null and is left out.
    if (certificate != nullptr) signers.push_back(certificate);
  }
  ClearOpenSslErrors();
  return signers;
}

Cms ParseCms(const QByteArray& der) {
  const unsigned char* in = Bytes(der);
  Cms cms(d2i_CMS_ContentInfo(nullptr, &in, der.size()));
  if (cms == nullptr || OBJ_obj2nid(CMS_get0_type(cms.get())) != NID_pkcs7_signed) {
    ClearOpenSslErrors();
    return nullptr;
  }
  return cms;
}

Cms AttachedTimestamp(CMS_ContentInfo* cms) {
  STACK_OF(CMS_SignerInfo)* infos = CMS_get0_SignerInfos(cms);
  if (sk_CMS_SignerInfo_num(infos) < 1) return nullptr;
  // The -3 makes OpenSSL return the token only if the attribute occurs once and has a single
  // value. A SEQUENCE is held with its tag and length, so the bytes can be parsed as a whole CMS.
  const auto* token = static_cast<const ASN1_STRING*>(CMS_unsigned_get0_data_by_OBJ(
      sk_CMS_SignerInfo_value(infos, 0), OBJ_nid2obj(NID_id_smime_aa_timeStampToken), -3,
      V_ASN1_SEQUENCE));
  if (token == nullptr) return nullptr;
  return ParseCms(QByteArray(reinterpret_cast<const char*>(ASN1_STRING_get0_data(token)),
                             ASN1_STRING_length(token)));
}

}  // namespace sealmaker::sign
