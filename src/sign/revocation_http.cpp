// SPDX-License-Identifier: GPL-3.0-or-later
#include "sign/revocation_http.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <memory>

#include "sign/sign_error.h"

namespace sealmaker::sign {
namespace {

// Fetches one OCSP response or CRL over HTTP and blocks the caller until it is there. The request
// runs on Qt's asynchronous network classes, and a local event loop waits for whichever comes
// first: the end of the reply, too much data or the timeout. Each outcome but a reply with status
// 200 becomes a SignError naming the certificate and the server. The bytes are returned unchecked,
// so the caller must verify them.
enum class Waited { kFinished, kTooLarge, kTimedOut };

// Runs a local event loop until `reply` finishes, grows beyond kMaxRevocationReplyBytes (then
// it is aborted) or `timeout` passes.
Waited WaitFor(QNetworkReply& reply, std::chrono::milliseconds timeout) {
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  bool tooLarge = false;
  // With `loop` as context the connection ends when this function returns, so a later abort()
  // cannot reach the captured locals.
  QObject::connect(&reply, &QNetworkReply::downloadProgress, &loop,
                   [&](qint64 received, qint64 total) {
                     // `total` is -1 while the size is unknown, which passes; a declared size over
                     // the limit stops the transfer early.
                     if (received <= kMaxRevocationReplyBytes && total <= kMaxRevocationReplyBytes)
                       return;
                     // Set before abort(), which finishes the reply and so ends the loop.
                     tooLarge = true;
                     reply.abort();
                   });
  timer.start(timeout);
  // A reply that has already finished will not signal again, and the loop would then run until the
  // timeout.
  if (!reply.isFinished()) loop.exec();
  // Tested first, because an aborted reply counts as finished too.
  if (tooLarge) return Waited::kTooLarge;
  return reply.isFinished() ? Waited::kFinished : Waited::kTimedOut;
}

}  // namespace

QByteArray FetchRevocationData(const QUrl& url, const QByteArray& ocspRequest,
                               const QString& certificate, std::chrono::milliseconds timeout) {
  const QString server = url.toDisplayString(QUrl::RemoveUserInfo);
  const auto fail = [&](SignErrorCode code, const QStringList& values = {}) {
    return SignError(code, QStringList{certificate, server} + values);
  };
  if (QCoreApplication::instance() == nullptr) {
    throw fail(SignErrorCode::kRevocationWithoutEventLoop);
  }
  QNetworkAccessManager manager;
  QNetworkRequest request(url);
  // Redirects are not followed: a 302 comes back as it is and is reported below as an HTTP status
  // error.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::ManualRedirectPolicy);
  // Declared after `manager` so that it is destroyed first; the manager is the reply's parent and
  // would otherwise delete it as well.
  std::unique_ptr<QNetworkReply> reply;
  if (ocspRequest.isEmpty()) {
    reply.reset(manager.get(request));
  } else {
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/ocsp-request"));
    reply.reset(manager.post(request, ocspRequest));
  }
  switch (WaitFor(*reply, timeout)) {
    case Waited::kTooLarge:
      throw fail(SignErrorCode::kRevocationReplyTooLarge,
                 {QString::number(kMaxRevocationReplyBytes)});
    case Waited::kTimedOut:
      reply->abort();
      // As QString::arg writes a number: 2.5, 30.
      throw fail(SignErrorCode::kRevocationTimedOut,
                 {QStringLiteral("%1").arg(static_cast<double>(timeout.count()) / 1000.0)});
    case Waited::kFinished:
      break;
  }
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (reply->error() != QNetworkReply::NoError || status != 200) {
    // Status 0 means that no HTTP answer arrived, such as after a refused connection; a 404 is
    // reported by its number instead.
    if (status == 0) throw fail(SignErrorCode::kRevocationUnreachable, {reply->errorString()});
    throw fail(SignErrorCode::kRevocationHttpStatus, {QString::number(status)});
  }
  return reply->readAll();
}

}  // namespace sealmaker::sign
