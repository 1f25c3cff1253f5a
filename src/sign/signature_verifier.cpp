// SPDX-License-Identifier: GPL-3.0-or-later
#include "sign/signature_verifier.h"

#include <openssl/ess.h>
#include <openssl/pem.h>
#include <openssl/x509_vfy.h>

#include <QFile>
#include <ctime>

#include "sign/openssl_handles.h"
#include "sign/sign_error.h"
#include "sign/timestamp_token.h"

namespace sealmaker::sign {
namespace {

// 1,048,576 bytes. ReadTrustedCertificates refuses anything larger, which also keeps the size
// within the int that the memory BIO takes.
constexpr qint64 kMaxPemBytes = 1 << 20;

using SigningCertificateV2 =
    std::unique_ptr<ESS_SIGNING_CERT_V2, OpenSslFree<ESS_SIGNING_CERT_V2_free>>;

// Throws for input that cannot be checked at all, as opposed to a check that fails, which is
// reported in SignatureCheck. The OpenSSL error queue belongs to the thread, so it is emptied
// first; otherwise a later TakeOpenSslError could report the reason of this failure. Being
// noreturn, it lets callers use a pointer right after testing it for null.
[[noreturn]] void NotASignature(SignErrorCode why, const QStringList& values = {}) {
  ClearOpenSslErrors();
  throw SignError(why, values);
}

// The structure returned owns everything the helpers below borrow from it: the signer, its
// certificate and its attributes.
Cms ParseSignedData(const QByteArray& der) {
  const unsigned char* in = Bytes(der);
  // d2i moves `in` past the one structure it reads and ignores what follows, so padding behind the
  // DER is no error.
  Cms cms(d2i_CMS_ContentInfo(nullptr, &in, der.size()));
  if (cms == nullptr) NotASignature(SignErrorCode::kNotCms);
  // A CMS structure may parse well and still be of another kind, such as enveloped or plain data,
  // which has no signers to check.
  if (OBJ_obj2nid(CMS_get0_type(cms.get())) != NID_pkcs7_signed) {
    NotASignature(SignErrorCode::kNotSignedData);
  }
  return cms;
}

// The one SignerInfo, with its certificate and public key found among the signature's
// certificates.
CMS_SignerInfo* TheSigner(CMS_ContentInfo* cms) {
  // The list and the signer taken from it are borrowed from `cms` and must not be freed here.
  STACK_OF(CMS_SignerInfo)* signers = CMS_get0_SignerInfos(cms);
  const int count = sk_CMS_SignerInfo_num(signers);
  if (count != 1) NotASignature(SignErrorCode::kSignerCount, {QString::number(count)});
  CMS_SignerInfo* signer = sk_CMS_SignerInfo_value(signers, 0);
  // Ties the signer to its certificate; until this has run, SignerCertificate would give null.
  // With no extra certificates and no flags, only those carried in `cms` are searched. The call
  // returns the number of signers matched, so 1 is full success here because the count was just
  // checked.
  if (CMS_set1_signers_certs(cms, nullptr, 0) != 1) {
    NotASignature(SignErrorCode::kSignerCertificateMissing);
  }
  return signer;
}

// Borrowed from the signer, so valid only while the CMS structure lives. Not null once TheSigner
// has succeeded.
X509* SignerCertificate(CMS_SignerInfo* signer) {
  X509* certificate = nullptr;
  CMS_SignerInfo_get0_algs(signer, nullptr, &certificate, nullptr, nullptr);
  return certificate;
}

// Feeds the content through a digest of the signer's algorithm, for
// CMS_SignerInfo_verify_content, which takes the digest from such a chain.
Bio DigestContent(CMS_SignerInfo* signer, const SignedContent& content) {
  // The digest is the one the signer declares, not a fixed SHA-256, so signatures made with
  // another algorithm known to OpenSSL can be checked too.
  X509_ALGOR* digestAlgorithm = nullptr;
  CMS_SignerInfo_get0_algs(signer, nullptr, nullptr, &digestAlgorithm, nullptr);
  const ASN1_OBJECT* algorithm = nullptr;
  X509_ALGOR_get0(&algorithm, nullptr, nullptr, digestAlgorithm);
  const EVP_MD* md = EVP_get_digestbyobj(algorithm);
  if (md == nullptr) NotASignature(SignErrorCode::kDigestAlgorithmUnknown);
  Bio chain(BIO_new(BIO_f_md()));
  if (chain == nullptr || BIO_set_md(chain.get(), md) != 1) {
    NotASignature(SignErrorCode::kDigestUncomputable);
  }
  // The digest BIO passes each write on and hashes only what the next BIO accepted. Without this
  // sink at the end nothing would be accepted, and the digest would be that of empty content.
  BIO_push(chain.get(), BIO_new(BIO_s_null()));
  // The content arrives piece by piece and is hashed as it comes, so a large document need not be
  // held in memory as a whole.
  content([&chain](QByteArrayView piece) {
    while (!piece.isEmpty()) {
      // BIO_write takes an int, so a piece goes in steps of at most 1 GiB: one of 2.5 GiB is
      // written as 1, 1 and 0.5 GiB. Casting the whole size instead could overflow.
      const int size = static_cast<int>(std::min<qsizetype>(piece.size(), 1 << 30));
      BIO_write(chain.get(), piece.data(), size);
      piece = piece.sliced(size);
    }
  });
  return chain;
}

// Splits the check in two, so that the caller can tell changed content from a broken signature. If
// only the document was altered after signing, digestMatches is false while signatureVerifies
// stays true, because the signed attributes still carry the old digest.
void CheckIntegrity(CMS_SignerInfo* signer, const SignedContent& content, SignatureCheck& check) {
  const Bio digest = DigestContent(signer, content);
  // With signed attributes this compares the computed digest with the message-digest attribute;
  // without them it verifies the signature value directly over the digest. Hence the two ways of
  // reading the result below.
  const bool contentVerifies = CMS_SignerInfo_verify_content(signer, digest.get()) == 1;
  // OpenSSL gives -1, not 0, when the signer has no list of signed attributes.
  if (CMS_signed_get_attr_count(signer) < 0) {
    // No signed attributes: the signature is over the content's digest itself.
    check.digestMatches = check.signatureVerifies = contentVerifies;
  } else {
    check.digestMatches = contentVerifies;
    // Verifies the signature over the encoded signed attributes. It says nothing about the
    // content, which is bound in only through the digest compared above.
    check.signatureVerifies = CMS_SignerInfo_verify(signer) == 1;
  }
  // A check that fails leaves entries in the error queue; the result is already in `check`, so
  // they are dropped before the next step.
  ClearOpenSslErrors();
}

// The time the signer claims. It is only reported: CheckChain does not use it, since the signer
// can write any time there.
QDateTime SigningTimeAttribute(CMS_SignerInfo* signer) {
  // The -1 starts the search at the first attribute; a negative index means there is none, which
  // gives an invalid QDateTime.
  const int index = CMS_signed_get_attr_by_NID(signer, NID_pkcs9_signingTime, -1);
  if (index < 0) return {};
  const ASN1_TYPE* value = X509_ATTRIBUTE_get0_type(CMS_signed_get_attr(signer, index), 0);
  // The value is a union, so its type has to be known before asn1_string is read. The pointer is
  // null when the attribute holds no value.
  if (value == nullptr ||
      (value->type != V_ASN1_UTCTIME && value->type != V_ASN1_GENERALIZEDTIME)) {
    return {};
  }
  return ToDateTime(value->value.asn1_string);
}

// Tells whether the signing-certificate-v2 attribute identifies, by hash, the certificate the
// signature was checked with. An attribute that is missing or cannot be decoded counts as not
// naming it.
bool NamesSignerCertificate(CMS_SignerInfo* signer) {
  // The -3 asks for an attribute that occurs exactly once and has exactly one value; otherwise the
  // result is null. As V_ASN1_SEQUENCE the string holds the whole DER of the sequence, header
  // included, which is what d2i below needs.
  const auto* attribute = static_cast<const ASN1_STRING*>(CMS_signed_get0_data_by_OBJ(
      signer, OBJ_nid2obj(NID_id_smime_aa_signingCertificateV2), -3, V_ASN1_SEQUENCE));
  if (attribute == nullptr) return false;
  const unsigned char* in = ASN1_STRING_get0_data(attribute);
  const SigningCertificateV2 value(
      d2i_ESS_SIGNING_CERT_V2(nullptr, &in, ASN1_STRING_length(attribute)));
  // The list holds the signer certificate alone, so an identifier that matches some other
  // certificate carried in the signature does not count.
  const Certificates signerOnly(sk_X509_new_null());
  if (value == nullptr || signerOnly == nullptr ||
      sk_X509_push(signerOnly.get(), SignerCertificate(signer)) <= 0) {
    ClearOpenSslErrors();
    return false;
  }
  // Pushing does not add a reference. Without this one, the list and the CMS structure would both
  // release the same reference. It comes after the push has succeeded, since a reference taken
  // before a failed push would leak.
  X509_up_ref(SignerCertificate(signer));  // the list frees what it holds
  const bool names = OSSL_ESS_check_signing_certs(nullptr, value.get(), signerOnly.get(), 1) == 1;
  ClearOpenSslErrors();
  return names;
}

// Fills in the timestamp fields of `check`, which CheckChain and LevelOf then read through
// TimestampHolds().
void CheckTimestamp(CMS_SignerInfo* signer, const QList<QByteArray>& trusted,
                    SignatureCheck& check) {
  // As for the signing certificate, -3 accepts one attribute with one value. The token is an
  // unsigned attribute because it is made over the finished signature value and so can only be
  // added afterwards.
  const auto* token = static_cast<const ASN1_STRING*>(CMS_unsigned_get0_data_by_OBJ(
      signer, OBJ_nid2obj(NID_id_smime_aa_timeStampToken), -3, V_ASN1_SEQUENCE));
  if (token == nullptr) return;
  // Set before the token is read, so that one which cannot be read still counts as attached and is
  // reported as a problem, not as a signature without a timestamp.
  check.hasTimestamp = true;
  // The token must cover the signature value, not the document, so these bytes are the content its
  // imprint is compared with.
  const ASN1_OCTET_STRING* value = CMS_SignerInfo_get0_signature(signer);
  const QByteArray signature(reinterpret_cast<const char*>(ASN1_STRING_get0_data(value)),
                             ASN1_STRING_length(value));
  const QByteArray tokenDer(reinterpret_cast<const char*>(ASN1_STRING_get0_data(token)),
                            ASN1_STRING_length(token));
  try {
    const TimestampTokenFacts facts = ReadTimestampToken(tokenDer, ContentOf(signature), trusted);
    check.timestampTime = facts.time;
    check.timestampImprintMatches = facts.imprintMatches;
    check.timestampIntact = facts.signatureIntact;
    check.timestampTrusted = facts.signerTrusted;
    // Trust in the server is asked for only when trusted certificates were given. Without any, a
    // token that is intact and has the right imprint can hold, with timestampTrusted still telling
    // the caller that nobody vouches for the server.
    check.timestampProblem = TimestampProblem(
        facts,
        QStringLiteral("its imprint is not of this signature's value (copied from another "
                       "signature?)"),
        !trusted.isEmpty());
  } catch (const SignError&) {
    // A token that cannot be read must not fail the whole check: the signature itself may be
    // intact. The text also keeps TimestampHolds() false.
    check.timestampProblem = QStringLiteral("it is not a signed RFC 3161 token");
  }
}

// Verifies the signer certificate's chain for any purpose: a seal's certificate is rarely made
// for a named purpose that OpenSSL knows. A trusted certificate may be an intermediate one.
void CheckChain(CMS_ContentInfo* cms, CMS_SignerInfo* signer, const QList<QByteArray>& trusted,
                SignatureCheck& check) {
  if (trusted.isEmpty()) {
    check.chainProblem = QStringLiteral("no trusted certificates were given");
    return;
  }
  // The store and the untrusted certificates are only borrowed by the context. They are declared
  // before it and so are destroyed after it; keep this order.
  const CertificateStore store = TrustStore(trusted);
  // The certificates carried in the signature may link the signer to an anchor but are never
  // anchors themselves.
  const Certificates untrusted(CMS_get1_certs(cms));
  const CertificateStoreContext context(X509_STORE_CTX_new());
  if (store == nullptr || context == nullptr ||
      X509_STORE_CTX_init(context.get(), store.get(), SignerCertificate(signer), untrusted.get()) !=
          1) {
    check.chainProblem = QStringLiteral("the chain cannot be checked (%1)").arg(TakeOpenSslError());
    return;
  }
  X509_STORE_CTX_set_purpose(context.get(), X509_PURPOSE_ANY);
  X509_STORE_CTX_set_flags(context.get(), X509_V_FLAG_PARTIAL_CHAIN);
  // Only a token that holds, from a trusted server, may stand for the signing time: anyone can
  // make a token with any time.
  if (check.TimestampHolds() && check.timestampTrusted) {
    // Without this call the chain is checked at the current time. For a certificate that expired
    // last year and a trusted token from two years ago, the check is made at the token's time and
    // expiry does not break the chain.
    X509_STORE_CTX_set_time(context.get(), 0,
                            static_cast<std::time_t>(check.timestampTime.toSecsSinceEpoch()));
  }
  check.chainTrusted = X509_verify_cert(context.get()) == 1;
  if (!check.chainTrusted) {
    // The reason comes from the context, where verification records it, not from the error queue.
    check.chainProblem =
        QString::fromUtf8(X509_verify_cert_error_string(X509_STORE_CTX_get_error(context.get())));
  }
  ClearOpenSslErrors();
}

// The level describes what the signature is made of, not whether it is valid: neither Intact() nor
// chainTrusted is looked at. Without signing-certificate-v2 it is kNone even if a timestamp holds;
// with it, a token that is attached but does not hold leaves kB.
BaselineLevel LevelOf(const SignatureCheck& check) {
  if (!check.signingCertificateV2) return BaselineLevel::kNone;
  return check.TimestampHolds() ? BaselineLevel::kT : BaselineLevel::kB;
}

}  // namespace

// Parses the structure and finds its signer, which may throw, then runs checks that each record
// their outcome in `check`. Their order matters: CheckTimestamp must come before CheckChain, which
// takes its verification time from the token, and before LevelOf, which needs to know whether the
// token holds. `signer` and `certificate` point into `signedData`, which therefore has to live
// until the last check is done.
SignatureCheck VerifySignature(const QByteArray& cms, const SignedContent& content,
                               const QList<QByteArray>& trusted) {
  // Errors left by earlier OpenSSL calls on this thread would otherwise turn up in the reasons
  // reported here.
  ClearOpenSslErrors();
  const Cms signedData = ParseSignedData(cms);
  CMS_SignerInfo* signer = TheSigner(signedData.get());
  X509* certificate = SignerCertificate(signer);
  SignatureCheck check;
  check.signerCommonName = NameEntry(X509_get_subject_name(certificate), NID_commonName);
  check.signerOrganization = NameEntry(X509_get_subject_name(certificate), NID_organizationName);
  check.signerCertificateDer = ToDer(i2d_X509, certificate);
  check.signingTime = SigningTimeAttribute(signer);
  CheckIntegrity(signer, content, check);
  check.signingCertificateV2 = NamesSignerCertificate(signer);
  CheckTimestamp(signer, trusted, check);
  CheckChain(signedData.get(), signer, trusted, check);
  check.level = LevelOf(check);
  return check;
}

QList<QByteArray> ReadTrustedCertificates(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    throw SignError(SignErrorCode::kCannotOpenFile, {fileName, file.errorString()});
  }
  // Reads one byte more than allowed, so that too large a file is noticed without loading it all:
  // 1,048,576 bytes pass, while 1,048,577 or more give a result above the limit.
  const QByteArray pem = file.read(kMaxPemBytes + 1);
  if (pem.size() > kMaxPemBytes) {
    throw SignError(SignErrorCode::kPemTooLarge, {fileName, QString::number(kMaxPemBytes)});
  }
  // The BIO reads straight from `pem` without copying, so `pem` must stay unchanged and outlive
  // it.
  const Bio input(BIO_new_mem_buf(pem.constData(), static_cast<int>(pem.size())));
  QList<QByteArray> certificates;
  // Each call goes on where the last one stopped and skips text and PEM blocks of other kinds,
  // such as a key. The certificate returned is owned here, hence the handle that frees it once its
  // DER is taken.
  while (X509* read = PEM_read_bio_X509(input.get(), nullptr, nullptr, nullptr)) {
    const Certificate certificate(read);
    certificates.append(ToDer(i2d_X509, certificate.get()));
  }
  ClearOpenSslErrors();  // the end of the file reads as an error
  // An empty result is an error because VerifySignature takes an empty list to mean that no trust
  // was asked for; a wrong file would then pass unnoticed. An empty file ends here too.
  if (certificates.isEmpty()) {
    throw SignError(SignErrorCode::kNoPemCertificate, {fileName});
  }
  return certificates;
}

}  // namespace sealmaker::sign
