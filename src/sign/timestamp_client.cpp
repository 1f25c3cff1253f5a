// SPDX-License-Identifier: GPL-3.0-or-later
#include "sign/timestamp_client.h"

#include <openssl/bn.h>
#include <openssl/rand.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <iterator>
#include <memory>

#include "sign/openssl_handles.h"
#include "sign/sign_error.h"
#include "sign/timestamp_token.h"

namespace sealmaker::sign {
namespace {

// Obtains a timestamp token in three steps: MakeQuery hashes the data and encodes a request, Post
// sends it and waits for the body, and CheckReply accepts the body only when its token answers
// that request. A TimestampQuery carries the nonce from the first step to the last, so a reply can
// be judged only beside the query that caused it. A step that fails throws a SignError, and
// ServerError builds those that name the server.
constexpr int kNonceBytes = 8;

// PKIStatus values that hand out a token.
constexpr long kGranted = 0;
constexpr long kGrantedWithMods = 1;

QString ServerName(const QUrl& server) {
  return server.toDisplayString(QUrl::RemoveUserInfo);
}

// The server's name is the first value and `values` follow in their order, as in server, "503",
// "Service Unavailable".
SignError ServerError(SignErrorCode code, const QUrl& server, const QStringList& values = {}) {
  return SignError(code, QStringList{ServerName(server)} + values);
}

// The nonce is kept as DER beside the request so that CheckReply can compare it byte for byte with
// the token's.
struct TimestampQuery {
  QByteArray der;
  QByteArray nonceDer;
};

// Null on failure, which MakeQuery tests together with its other objects.
AsnInteger RandomNonce() {
  unsigned char bytes[kNonceBytes];
  if (RAND_bytes(bytes, sizeof bytes) != 1) return nullptr;
  // An INTEGER is signed, so a first byte of 0xF3 would need a zero byte before it; masked to 0x73
  // it does not. 63 random bits remain.
  bytes[0] &= 0x7f;  // a positive INTEGER of this many bytes
  std::unique_ptr<BIGNUM, OpenSslFree<BN_free>> number(BN_bin2bn(bytes, sizeof bytes, nullptr));
  return AsnInteger(number != nullptr ? BN_to_ASN1_INTEGER(number.get(), nullptr) : nullptr);
}

TimestampQuery MakeQuery(const QByteArray& stampedData) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  const TimestampRequest request(TS_REQ_new());
  const MessageImprint imprint(TS_MSG_IMPRINT_new());
  const AlgorithmIdentifier algorithm(X509_ALGOR_new());
  const AsnInteger nonce = RandomNonce();
  // The chain stops at the first failure, so no setter gets a null object and the digest is used
  // only once computed. The order matters too: the TS setters copy what they are given, so the
  // imprint must be complete before it goes into the request, and the local handles still free
  // their own objects.
  const bool made =
      request != nullptr && imprint != nullptr && algorithm != nullptr && nonce != nullptr &&
      EVP_Digest(stampedData.constData(), static_cast<std::size_t>(stampedData.size()), digest,
                 &size, EVP_sha256(), nullptr) == 1 &&
      X509_ALGOR_set0(algorithm.get(), OBJ_nid2obj(NID_sha256), V_ASN1_NULL, nullptr) == 1 &&
      TS_MSG_IMPRINT_set_algo(imprint.get(), algorithm.get()) == 1 &&
      TS_MSG_IMPRINT_set_msg(imprint.get(), digest, static_cast<int>(size)) == 1 &&
      TS_REQ_set_version(request.get(), 1) == 1 &&
      TS_REQ_set_msg_imprint(request.get(), imprint.get()) == 1 &&
      TS_REQ_set_nonce(request.get(), nonce.get()) == 1 &&
      TS_REQ_set_cert_req(request.get(), 1) == 1;
  TimestampQuery query;
  if (made) query = {ToDer(i2d_TS_REQ, request.get()), ToDer(i2d_ASN1_INTEGER, nonce.get())};
  // Both fields are still empty when a step above failed; an encoding that came out empty is
  // caught here as well.
  if (query.der.isEmpty() || query.nonceDer.isEmpty()) {
    throw SignError(SignErrorCode::kTimestampRequestFailed, {TakeOpenSslError()});
  }
  return query;
}

SignError HttpProblem(QNetworkReply& reply, const QUrl& server) {
  const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  // Without an HTTP answer the attribute is unset and reads as 0, so only the network error's text
  // can explain the failure.
  if (status == 0)
    return ServerError(SignErrorCode::kServerUnreachable, server, {reply.errorString()});
  const QString phrase = reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
  // HTTP/2 answers carry no reason phrase.
  if (phrase.isEmpty()) {
    return ServerError(SignErrorCode::kServerHttpStatus, server, {QString::number(status)});
  }
  return ServerError(SignErrorCode::kServerHttpStatusPhrase, server,
                     {QString::number(status), phrase});
}

// kFinished says only that the transfer ended, perhaps with an error, which Post looks at next.
enum class Waited { kFinished, kTooLarge, kTimedOut };

// Runs a local event loop until `reply` finishes, grows beyond kMaxTimestampReplyBytes (then it
// is aborted) or `timeout` passes.
Waited WaitFor(QNetworkReply& reply, std::chrono::milliseconds timeout) {
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  bool tooLarge = false;
  // `total` is -1 while the length is unknown, so `received` has to be tested too. A larger
  // announced length is refused before the body has arrived.
  QObject::connect(&reply, &QNetworkReply::downloadProgress, &loop,
                   [&](qint64 received, qint64 total) {
                     if (received <= kMaxTimestampReplyBytes && total <= kMaxTimestampReplyBytes) {
                       return;
                     }
                     tooLarge = true;
                     reply.abort();
                   });
  // One limit for the whole exchange: progress does not restart the timer.
  timer.start(timeout);
  loop.exec();
  // Tested first, because an aborted reply counts as finished too.
  if (tooLarge) return Waited::kTooLarge;
  return reply.isFinished() ? Waited::kFinished : Waited::kTimedOut;
}

QByteArray Post(const QUrl& server, const QByteArray& query, std::chrono::milliseconds timeout) {
  if (QCoreApplication::instance() == nullptr) {
    throw ServerError(SignErrorCode::kServerWithoutEventLoop, server);
  }
  QNetworkAccessManager manager;
  QNetworkRequest request(server);
  request.setHeader(QNetworkRequest::ContentTypeHeader,
                    QByteArrayLiteral("application/timestamp-query"));
  // Declared after `manager` so that it is destroyed first: the manager is the reply's parent and
  // would otherwise delete it a second time.
  const std::unique_ptr<QNetworkReply> reply(manager.post(request, query));
  switch (WaitFor(*reply, timeout)) {
    case Waited::kTooLarge:
      throw ServerError(SignErrorCode::kServerReplyTooLarge, server,
                        {QString::number(kMaxTimestampReplyBytes)});
    case Waited::kTimedOut:
      reply->abort();
      // As QString::arg writes a number: 2.5, 30.
      throw ServerError(SignErrorCode::kServerTimedOut, server,
                        {QStringLiteral("%1").arg(static_cast<double>(timeout.count()) / 1000.0)});
    case Waited::kFinished:
      break;
  }
  // Qt also reports HTTP statuses such as 404 or 500 as errors, so an error page's body is never
  // taken for a token.
  if (reply->error() != QNetworkReply::NoError) throw HttpProblem(*reply, server);
  return reply->readAll();
}

// PKIStatus as RFC 3161 names it.
QString StatusName(long status) {
  // Indexed by the status value, so the order must stay: 2 gives "rejection", while 7 gives
  // "status 7".
  static const char* const kNames[] = {"granted", "grantedWithMods",   "rejection",
                                       "waiting", "revocationWarning", "revocationNotification"};
  return status >= 0 && status < static_cast<long>(std::size(kNames))
             ? QLatin1String(kNames[status])
             : QStringLiteral("status %1").arg(status);
}

// The server's own words for a refusal, after its status: its texts and failure bits.
QString RefusalText(TS_STATUS_INFO* status) {
  QStringList parts;
  const STACK_OF(ASN1_UTF8STRING)* texts = TS_STATUS_INFO_get0_text(status);
  for (int i = 0; i < sk_ASN1_UTF8STRING_num(texts); ++i) {
    const ASN1_UTF8STRING* text = sk_ASN1_UTF8STRING_value(texts, i);
    QString words = QString::fromUtf8(reinterpret_cast<const char*>(ASN1_STRING_get0_data(text)),
                                      ASN1_STRING_length(text))
                        .trimmed();
    // The parts are joined with "; ", where a full stop would look odd.
    if (words.endsWith(QLatin1Char('.'))) words.chop(1);
    if (!words.isEmpty()) parts.append(words);
  }
  static const struct {
    int bit;
    const char* name;
  } kFailures[] = {{TS_INFO_BAD_ALG, "unsupported algorithm"},
                   {TS_INFO_BAD_REQUEST, "bad request"},
                   {TS_INFO_BAD_DATA_FORMAT, "bad data format"},
                   {TS_INFO_TIME_NOT_AVAILABLE, "time not available"},
                   {TS_INFO_UNACCEPTED_POLICY, "policy not accepted"},
                   {TS_INFO_UNACCEPTED_EXTENSION, "extension not accepted"},
                   {TS_INFO_ADD_INFO_NOT_AVAILABLE, "additional information not available"},
                   {TS_INFO_SYSTEM_FAILURE, "system failure"}};
  const ASN1_BIT_STRING* failure = TS_STATUS_INFO_get0_failure_info(status);
  for (const auto& f : kFailures) {
    // The failure bits are optional, hence the null test.
    if (failure != nullptr && ASN1_BIT_STRING_get_bit(failure, f.bit)) {
      parts.append(QLatin1String(f.name));
    }
  }
  const QString name = StatusName(ASN1_INTEGER_get(TS_STATUS_INFO_get0_status(status)));
  // For example "rejection: Unknown hash; unsupported algorithm", or just "rejection" when the
  // server gives no reason.
  return parts.isEmpty() ? name : name + QStringLiteral(": ") + parts.join(QStringLiteral("; "));
}

QByteArray CheckReply(const QByteArray& reply, const TimestampQuery& query,
                      const QByteArray& stampedData, const QUrl& server) {
  const unsigned char* in = Bytes(reply);
  const TimestampResponse response(d2i_TS_RESP(nullptr, &in, reply.size()));
  if (response == nullptr) {
    ClearOpenSslErrors();
    throw ServerError(SignErrorCode::kServerNotTimestampResponse, server);
  }
  // Still owned by `response`, so it must not be freed here.
  TS_STATUS_INFO* status = TS_RESP_get_status_info(response.get());
  const long granted = ASN1_INTEGER_get(TS_STATUS_INFO_get0_status(status));
  // Tested before the token, since a refusal carries none and its reason would be lost behind
  // kServerSentNoToken.
  if (granted != kGranted && granted != kGrantedWithMods) {
    throw ServerError(SignErrorCode::kServerRefused, server, {RefusalText(status)});
  }
  if (TS_RESP_get_token(response.get()) == nullptr) {
    throw ServerError(SignErrorCode::kServerSentNoToken, server);
  }
  // The checks below run on these same bytes, which are then returned.
  QByteArray token = ToDer(i2d_PKCS7, TS_RESP_get_token(response.get()));
  const TimestampTokenFacts facts = ReadTimestampToken(token, ContentOf(stampedData));
  if (!facts.imprintMatches) {
    throw ServerError(SignErrorCode::kServerTokenForOtherData, server);
  }
  // A token made for the same data but for an earlier request passes the imprint test and fails
  // here.
  if (facts.nonceDer != query.nonceDer) {
    throw ServerError(SignErrorCode::kServerTokenNonceDiffers, server);
  }
  if (!facts.signatureIntact) {
    throw ServerError(SignErrorCode::kServerTokenSignatureBroken, server);
  }
  return token;
}

}  // namespace

QByteArray FetchTimestampToken(const QByteArray& stampedData, const QUrl& server,
                               std::chrono::milliseconds timeout) {
  // Kept in a variable because the nonce is needed again after the reply; `timeout` limits only
  // the wait in Post.
  const TimestampQuery query = MakeQuery(stampedData);
  return CheckReply(Post(server, query.der, timeout), query, stampedData, server);
}

}  // namespace sealmaker::sign
