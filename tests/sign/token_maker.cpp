// SPDX-License-Identifier: GPL-3.0-or-later
#include "token_maker.h"

#include <openssl/objects.h>

#include <stdexcept>

namespace sealmaker::sign::testing {
namespace {

using ResponseContext = std::unique_ptr<TS_RESP_CTX, OpenSslFree<TS_RESP_CTX_free>>;

// Throws instead of using a GoogleTest assertion, because the helpers return values and ASSERT
// macros work only in functions returning void. GoogleTest reports the exception as a failure of
// the running test.
void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test token: ") + what);
}

// Hides the function of the same name in the enclosing namespace, which is why the code below
// writes sign::Bytes for the pointer to a QByteArray's data.
QByteArray Bytes(const ASN1_STRING* s) {
  return s == nullptr ? QByteArray()
                      : QByteArray(reinterpret_cast<const char*>(ASN1_STRING_get0_data(s)),
                                   ASN1_STRING_length(s));
}

// The request a client would send for `stamped`: a SHA-256 imprint, the certificate asked for.
QByteArray Request(const QByteArray& stamped) {
  // Room for the longest digest OpenSSL has; `size` comes back as 32 for SHA-256, and only that
  // many bytes go into the imprint.
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  Check(EVP_Digest(stamped.constData(), static_cast<std::size_t>(stamped.size()), digest, &size,
                   EVP_sha256(), nullptr) == 1,
        "digest");
  const TimestampRequest request(TS_REQ_new());
  const MessageImprint imprint(TS_MSG_IMPRINT_new());
  const AlgorithmIdentifier algorithm(X509_ALGOR_new());
  Check(request && imprint && algorithm, "request");
  X509_ALGOR_set0(algorithm.get(), OBJ_nid2obj(NID_sha256), V_ASN1_NULL, nullptr);
  // These setters copy what they are given, so each handle still frees its own object. Without the
  // certificate request flag the token would carry neither the server's certificate nor the chain.
  Check(TS_MSG_IMPRINT_set_algo(imprint.get(), algorithm.get()) == 1 &&
            TS_MSG_IMPRINT_set_msg(imprint.get(), digest, static_cast<int>(size)) == 1 &&
            TS_REQ_set_version(request.get(), 1) == 1 &&
            TS_REQ_set_msg_imprint(request.get(), imprint.get()) == 1 &&
            TS_REQ_set_cert_req(request.get(), 1) == 1,
        "request fields");
  return ToDer(i2d_TS_REQ, request.get());
}

// Called by OpenSSL while it builds the response, with `data` pointing to the wanted time.
// Fractions are dropped: 12:00:00.750 is stamped as 12:00:00.
int FixedTime(TS_RESP_CTX*, void* data, long* seconds, long* microseconds) {
  *seconds = static_cast<long>(static_cast<const QDateTime*>(data)->toSecsSinceEpoch());
  *microseconds = 0;
  return 1;
}

}  // namespace

QByteArray MakeTimestampToken(const TestIdentity& server, const QList<X509*>& chain,
                              const QByteArray& stamped, const QDateTime& time) {
  const ResponseContext context(TS_RESP_CTX_new());
  const Certificates certificates(sk_X509_new_null());
  Check(context && certificates, "context");
  for (X509* certificate : chain) {
    Check(sk_X509_push(certificates.get(), certificate) > 0, "chain");
    X509_up_ref(certificate);  // the list frees what it holds
  }
  const ASN1_OBJECT* policy = OBJ_txt2obj("1.2.3.4.1", 1);
  // OpenSSL refuses a signer certificate that does not allow time-stamping, so a wrong `server`
  // throws here. SHA-256 has to be added because a request with an unlisted digest is rejected.
  Check(TS_RESP_CTX_set_signer_cert(context.get(), server.certificate.get()) == 1 &&
            TS_RESP_CTX_set_signer_key(context.get(), server.key.get()) == 1 &&
            TS_RESP_CTX_set_certs(context.get(), certificates.get()) == 1 &&
            TS_RESP_CTX_set_def_policy(context.get(), policy) == 1 &&
            TS_RESP_CTX_add_md(context.get(), EVP_sha256()) == 1,
        "context fields");
  ASN1_OBJECT_free(const_cast<ASN1_OBJECT*>(policy));
  // The context keeps only the pointer, so `time` must live until the response has been created
  // below.
  TS_RESP_CTX_set_time_cb(context.get(), FixedTime, const_cast<QDateTime*>(&time));
  const QByteArray request = Request(stamped);
  const Bio input(BIO_new_mem_buf(request.constData(), static_cast<int>(request.size())));
  const TimestampResponse response(TS_RESP_create_response(context.get(), input.get()));
  // A rejected request also yields a response, one with a status but no token, so both are
  // checked.
  Check(response != nullptr && TS_RESP_get_token(response.get()) != nullptr, "response");
  return ToDer(i2d_PKCS7, TS_RESP_get_token(response.get()));
}

QByteArray WithTimestampToken(const QByteArray& cms, const QByteArray& token) {
  const unsigned char* in = sign::Bytes(cms);
  const Cms parsed(d2i_CMS_ContentInfo(nullptr, &in, cms.size()));
  Check(parsed != nullptr, "CMS");
  CMS_SignerInfo* signer = sk_CMS_SignerInfo_value(CMS_get0_SignerInfos(parsed.get()), 0);
  // Deleting shifts the later attributes down, so each search starts again from the beginning. The
  // deleted attribute then belongs to the caller and is freed here.
  for (int at;
       (at = CMS_unsigned_get_attr_by_NID(signer, NID_id_smime_aa_timeStampToken, -1)) >= 0;) {
    X509_ATTRIBUTE_free(CMS_unsigned_delete_attr(signer, at));
  }
  // The bytes are stored without being parsed, which lets the tests attach damaged tokens.
  Check(CMS_unsigned_add1_attr_by_NID(signer, NID_id_smime_aa_timeStampToken, V_ASN1_SEQUENCE,
                                      token.constData(), static_cast<int>(token.size())) == 1,
        "attribute");
  return ToDer(i2d_CMS_ContentInfo, parsed.get());
}

QByteArray SignatureValueOf(const QByteArray& cms) {
  const unsigned char* in = sign::Bytes(cms);
  const Cms parsed(d2i_CMS_ContentInfo(nullptr, &in, cms.size()));
  Check(parsed != nullptr, "CMS");
  return Bytes(CMS_SignerInfo_get0_signature(
      sk_CMS_SignerInfo_value(CMS_get0_SignerInfos(parsed.get()), 0)));
}

// Gives an empty array also when there are several tokens, since -3 accepts only a single one.
QByteArray TimestampTokenOf(const QByteArray& cms) {
  const unsigned char* in = sign::Bytes(cms);
  const Cms parsed(d2i_CMS_ContentInfo(nullptr, &in, cms.size()));
  Check(parsed != nullptr, "CMS");
  CMS_SignerInfo* signer = sk_CMS_SignerInfo_value(CMS_get0_SignerInfos(parsed.get()), 0);
  return Bytes(static_cast<const ASN1_STRING*>(CMS_unsigned_get0_data_by_OBJ(
      signer, OBJ_nid2obj(NID_id_smime_aa_timeStampToken), -3, V_ASN1_SEQUENCE)));
}

}  // namespace sealmaker::sign::testing
