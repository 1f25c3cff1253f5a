// SPDX-License-Identifier: GPL-3.0-or-later
#include "sign/cms_signer.h"

#include <openssl/pkcs7.h>

#include "sign/openssl_handles.h"
#include "sign/sign_error.h"
#include "sign/signing_keys.h"
#include "sign/timestamp_client.h"

namespace sealmaker::sign {
namespace {

constexpr int kSha256Bytes = 32;

// ECDSA signature values vary by a few bytes from one signature to the next (their two
// integers lose leading zeros), and a length field may need one byte more.
constexpr qsizetype kEstimateMarginBytes = 32;

// Frees the list only: its attributes belong to the SignerInfo.
void FreeAttributeList(STACK_OF(X509_ATTRIBUTE) * list) {
  sk_X509_ATTRIBUTE_free(list);
}
using AttributeList = std::unique_ptr<STACK_OF(X509_ATTRIBUTE), OpenSslFree<FreeAttributeList>>;

[[noreturn]] void Fail(const char* what) {
  throw SignError(SignErrorCode::kSigningStepFailed, {QLatin1String(what), TakeOpenSslError()});
}

void Require(bool ok, const char* what) {
  if (!ok) Fail(what);
}

// A SignedData with the signer's SignerInfo (its signing-certificate-v2 attribute included,
// which CMS_CADES adds), the signer certificate first and then the chain, no content, and not
// yet signed.
Cms NewSignedData(const SigningIdentity::Keys& keys, CMS_SignerInfo*& signer) {
  Cms cms(CMS_ContentInfo_new());
  Require(cms != nullptr && CMS_SignedData_init(cms.get()) == 1, "no SignedData");
  constexpr unsigned kSignerFlags = CMS_PARTIAL | CMS_BINARY | CMS_NOSMIMECAP | CMS_CADES;
  signer = CMS_add1_signer(cms.get(), keys.certificate.get(), keys.key.get(), EVP_sha256(),
                           kSignerFlags);
  Require(signer != nullptr, "the signer cannot be added");
  for (int i = 0; i < sk_X509_num(keys.chain.get()); ++i) {
    X509* certificate = sk_X509_value(keys.chain.get(), i);
    // A file may list the signer certificate among its others; CMS refuses a certificate twice.
    if (X509_cmp(certificate, keys.certificate.get()) == 0) continue;
    Require(CMS_add1_cert(cms.get(), certificate) == 1, "a chain certificate cannot be added");
  }
  return cms;
}

// The signed attributes in the DER form the signature covers: a SET OF, its elements sorted as DER
// requires. PKCS7_ATTR_SIGN is that encoding; CMS uses the same one for its signed attributes,
// which OpenSSL does not export.
QByteArray SignedAttributesDer(CMS_SignerInfo* signer) {
  AttributeList attributes(sk_X509_ATTRIBUTE_new_null());
  Require(attributes != nullptr, "no memory");
  for (int i = 0; i < CMS_signed_get_attr_count(signer); ++i) {
    Require(sk_X509_ATTRIBUTE_push(attributes.get(), CMS_signed_get_attr(signer, i)) > 0,
            "no memory");
  }
  unsigned char* der = nullptr;
  const int size = ASN1_item_i2d(reinterpret_cast<ASN1_VALUE*>(attributes.get()), &der,
                                 ASN1_ITEM_rptr(PKCS7_ATTR_SIGN));
  Require(size > 0, "the signed attributes cannot be encoded");
  QByteArray bytes(reinterpret_cast<const char*>(der), size);
  OPENSSL_free(der);
  return bytes;
}

QByteArray SignWithKey(EVP_PKEY* key, const QByteArray& toBeSigned) {
  const DigestContext context(EVP_MD_CTX_new());
  std::size_t size = 0;
  Require(context != nullptr &&
              EVP_DigestSignInit_ex(context.get(), nullptr, "SHA256", nullptr, nullptr, key,
                                    nullptr) == 1 &&
              EVP_DigestSign(context.get(), nullptr, &size, Bytes(toBeSigned),
                             static_cast<std::size_t>(toBeSigned.size())) == 1,
          "the key cannot sign");
  QByteArray signature(static_cast<qsizetype>(size), Qt::Uninitialized);
  Require(EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                         Bytes(toBeSigned), static_cast<std::size_t>(toBeSigned.size())) == 1,
          "the key cannot sign");
  signature.truncate(static_cast<qsizetype>(size));  // ECDSA: at most the size asked
  return signature;
}

// Adds content-type and message-digest and signs the signed attributes. CMS_SignerInfo_sign
// would do this too, but always adds a signing-time attribute, which PAdES forbids; so the
// attributes are encoded and signed here, and the value put in place.
QByteArray SignAttributes(CMS_SignerInfo* signer, EVP_PKEY* key, const QByteArray& sha256) {
  Require(CMS_signed_add1_attr_by_NID(signer, NID_pkcs9_contentType, V_ASN1_OBJECT,
                                      OBJ_nid2obj(NID_pkcs7_data), -1) == 1,
          "no content-type attribute");
  Require(CMS_signed_add1_attr_by_NID(signer, NID_pkcs9_messageDigest, V_ASN1_OCTET_STRING,
                                      sha256.constData(), kSha256Bytes) == 1,
          "no message-digest attribute");
  QByteArray signature = SignWithKey(key, SignedAttributesDer(signer));
  Require(ASN1_STRING_set(CMS_SignerInfo_get0_signature(signer), signature.constData(),
                          static_cast<int>(signature.size())) == 1,
          "no memory");
  return signature;
}

void AddTimestamp(CMS_SignerInfo* signer, const QByteArray& signature, const SignOptions& options) {
  const QByteArray token =
      FetchTimestampToken(signature, options.timestampServer, options.timestampTimeout);
  Require(CMS_unsigned_add1_attr_by_NID(signer, NID_id_smime_aa_timeStampToken, V_ASN1_SEQUENCE,
                                        token.constData(), static_cast<int>(token.size())) == 1,
          "the timestamp token cannot be added");
}

}  // namespace

QByteArray SignDigest(const SigningIdentity& identity, const QByteArray& sha256,
                      const SignOptions& options) {
  if (sha256.size() != kSha256Bytes) {
    throw SignError(SignErrorCode::kDigestSize,
                    {QString::number(kSha256Bytes), QString::number(sha256.size())});
  }
  ClearOpenSslErrors();
  const SigningIdentity::Keys& keys = identity.OpenSslKeys();
  CMS_SignerInfo* signer = nullptr;
  const Cms cms = NewSignedData(keys, signer);
  const QByteArray signature = SignAttributes(signer, keys.key.get(), sha256);
  if (!options.timestampServer.isEmpty()) AddTimestamp(signer, signature, options);
  QByteArray der = ToDer(i2d_CMS_ContentInfo, cms.get());
  Require(!der.isEmpty(), "the signature cannot be encoded");
  if (options.maxBytes > 0 && der.size() > options.maxBytes) {
    throw SignError(SignErrorCode::kSignatureBeyondRoom,
                    {QString::number(der.size()), QString::number(options.maxBytes)});
  }
  return der;
}

QByteArray SignContent(const SigningIdentity& identity, const SignedContent& content,
                       const SignOptions& options) {
  return SignDigest(identity, Sha256Of(content), options);
}

qsizetype EstimateSignatureSize(const SigningIdentity& identity, const SignOptions& options) {
  SignOptions offline = options;
  offline.timestampServer.clear();
  offline.maxBytes = 0;
  const qsizetype size = SignDigest(identity, QByteArray(kSha256Bytes, '\0'), offline).size();
  return size + kEstimateMarginBytes +
         (options.timestampServer.isEmpty() ? 0 : kTimestampAllowanceBytes);
}

PreparedSigner PrepareSigner(std::shared_ptr<const SigningIdentity> identity, SignOptions options) {
  options.maxBytes = EstimateSignatureSize(*identity, options);
  return {options.maxBytes, [identity = std::move(identity), options](const QByteArray& sha256) {
            return SignDigest(*identity, sha256, options);
          }};
}

}  // namespace sealmaker::sign
