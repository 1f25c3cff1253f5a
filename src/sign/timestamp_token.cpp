// SPDX-License-Identifier: GPL-3.0-or-later
#include "sign/timestamp_token.h"

#include <openssl/crypto.h>
#include <openssl/x509_vfy.h>

#include <ctime>

#include "sign/openssl_handles.h"
#include "sign/sign_error.h"

namespace sealmaker::sign {
namespace {

// Returns the time-stamp content embedded in the token, or null when the content is of another
// type, is absent or does not parse. The octet string still belongs to `cms`; the returned object
// is a separate one owned by the caller.
TimestampInfo ReadTokenContent(CMS_ContentInfo* cms) {
  if (OBJ_obj2nid(CMS_get0_eContentType(cms)) != NID_id_smime_ct_TSTInfo) return nullptr;
  ASN1_OCTET_STRING** content = CMS_get0_content(cms);
  if (content == nullptr || *content == nullptr) return nullptr;
  const unsigned char* in = ASN1_STRING_get0_data(*content);
  return TimestampInfo(d2i_TS_TST_INFO(nullptr, &in, ASN1_STRING_length(*content)));
}

// The token's signature with the certificate it carries; the certificate's own trust is the
// caller's question.
bool TokenSignatureVerifies(CMS_ContentInfo* cms) {
  const CertificateStore noAnchors(X509_STORE_new());
  const Bio content(BIO_new(BIO_s_null()));
  // The signed content is inside the token, so no detached data is given, and the null BIO
  // discards the copy that CMS_verify writes out. The flag skips building a certificate chain,
  // which is why an empty store is enough.
  const bool verifies = CMS_verify(cms, nullptr, noAnchors.get(), nullptr, content.get(),
                                   CMS_NO_SIGNER_CERT_VERIFY | CMS_BINARY) == 1;
  // A signature that does not verify is a result here, not an error, so its traces must not turn
  // up in a later OpenSSL message.
  ClearOpenSslErrors();
  return verifies;
}

// The token's signer certificate for time-stamping, at the time it stamped. The servers'
// certificates are issued for that purpose alone, so that purpose is required.
bool TokenSignerTrusted(CMS_ContentInfo* cms, const QList<QByteArray>& trusted,
                        const QDateTime& time) {
  if (trusted.isEmpty() || !time.isValid()) return false;
  const CertificateStore store = TrustStore(trusted);
  const Bio content(BIO_new(BIO_s_null()));
  X509_VERIFY_PARAM* parameters = X509_STORE_get0_param(store.get());
  // Without a purpose CMS_verify would check the signer for S/MIME signing, which a certificate
  // for time-stamping alone does not pass.
  X509_VERIFY_PARAM_set_purpose(parameters, X509_PURPOSE_TIMESTAMP_SIGN);
  // Lets the chain end at any certificate in `trusted`, even an intermediate one that is not
  // self-signed.
  X509_VERIFY_PARAM_set_flags(parameters, X509_V_FLAG_PARTIAL_CHAIN);
  X509_VERIFY_PARAM_set_time(parameters, static_cast<std::time_t>(time.toSecsSinceEpoch()));
  const bool trustedSigner =
      CMS_verify(cms, nullptr, store.get(), nullptr, content.get(), CMS_BINARY) == 1;
  ClearOpenSslErrors();
  return trustedSigner;
}

bool ImprintMatches(TS_TST_INFO* info, const SignedContent& stamped) {
  TS_MSG_IMPRINT* imprint = TS_TST_INFO_get_msg_imprint(info);
  const ASN1_OBJECT* algorithm = nullptr;
  X509_ALGOR_get0(&algorithm, nullptr, nullptr, TS_MSG_IMPRINT_get_algo(imprint));
  const EVP_MD* md = EVP_get_digestbyobj(algorithm);
  const DigestContext context(EVP_MD_CTX_new());
  if (md == nullptr || context == nullptr || EVP_DigestInit_ex(context.get(), md, nullptr) != 1) {
    return false;
  }
  bool hashed = true;
  stamped([&](QByteArrayView piece) {
    hashed = hashed && EVP_DigestUpdate(context.get(), piece.data(),
                                        static_cast<std::size_t>(piece.size())) == 1;
  });
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (!hashed || EVP_DigestFinal_ex(context.get(), digest, &size) != 1) return false;
  const ASN1_OCTET_STRING* message = TS_MSG_IMPRINT_get_msg(imprint);
  return ASN1_STRING_length(message) == static_cast<int>(size) &&
         CRYPTO_memcmp(ASN1_STRING_get0_data(message), digest, size) == 0;
}

// The name of the server that signed the token, for reports: its certificate's commonName, or
// its organization when it has none. Empty when the token carries no signer certificate.
QString ServerName(CMS_ContentInfo* cms) {
  STACK_OF(CMS_SignerInfo)* infos = CMS_get0_SignerInfos(cms);
  if (sk_CMS_SignerInfo_num(infos) != 1) return {};
  // Matches the signer with its certificate among those the token carries; it counts only the
  // signers it matches now, so a signer the verification matched already counts for nothing.
  CMS_set1_signers_certs(cms, nullptr, 0);
  X509* certificate = nullptr;
  CMS_SignerInfo_get0_algs(sk_CMS_SignerInfo_value(infos, 0), nullptr, &certificate, nullptr,
                           nullptr);
  if (certificate == nullptr) return {};
  const QString common = NameEntry(X509_get_subject_name(certificate), NID_commonName);
  return common.isEmpty() ? NameEntry(X509_get_subject_name(certificate), NID_organizationName)
                          : common;
}

}  // namespace

TimestampTokenFacts ReadTimestampToken(const QByteArray& token, const SignedContent& stamped,
                                       const QList<QByteArray>& trusted) {
  const unsigned char* in = Bytes(token);
  const Cms cms(d2i_CMS_ContentInfo(nullptr, &in, token.size()));
  const TimestampInfo info = cms != nullptr ? ReadTokenContent(cms.get()) : nullptr;
  if (info == nullptr) {
    ClearOpenSslErrors();
    throw SignError(SignErrorCode::kNotTimestampToken);
  }
  TimestampTokenFacts facts;
  facts.time = ToDateTime(TS_TST_INFO_get_time(info.get()));
  facts.signatureIntact = TokenSignatureVerifies(cms.get());
  facts.imprintMatches = ImprintMatches(info.get(), stamped);
  facts.serverName = ServerName(cms.get());
  facts.signerTrusted = facts.signatureIntact && TokenSignerTrusted(cms.get(), trusted, facts.time);
  if (const ASN1_INTEGER* nonce = TS_TST_INFO_get_nonce(info.get())) {
    facts.nonceDer = ToDer(i2d_ASN1_INTEGER, nonce);
  }
  ClearOpenSslErrors();
  return facts;
}

QString TimestampProblem(const TimestampTokenFacts& facts, const QString& imprintProblem,
                         bool trustGiven) {
  if (!facts.signatureIntact) return QStringLiteral("its own signature does not verify");
  if (!facts.imprintMatches) return imprintProblem;
  if (trustGiven && !facts.signerTrusted) {
    return QStringLiteral(
        "its server does not chain to a trusted certificate as a time-stamping authority");
  }
  return {};
}

}  // namespace sealmaker::sign
