// SPDX-License-Identifier: GPL-3.0-or-later
#include "local_tsa.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTcpSocket>
#include <stdexcept>

#include "openssl_command.h"
#include "test_pki.h"

namespace sealmaker::sign::testing {
namespace {

// The openssl ts configuration of the test TSA; %1 is its folder, %2 the digests it accepts.
constexpr char kConfig[] = R"([ tsa ]
default_tsa = test_tsa

[ test_tsa ]
dir = %1
serial = $dir/serial
crypto_device = builtin
signer_cert = $dir/tsa.pem
certs = $dir/ca.pem
signer_key = $dir/tsa.key
signer_digest = sha256
default_policy = 1.2.3.4.1
digests = %2
accuracy = secs:1
ordering = no
tsa_name = no
ess_cert_id_chain = no
ess_cert_id_alg = sha256
)";

QByteArray HttpResponse(const char* status, const char* type, const QByteArray& body) {
  return QByteArray("HTTP/1.1 ") + status + "\r\nContent-Type: " + type +
         "\r\nContent-Length: " + QByteArray::number(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

// The request's body once all of it has arrived; null until then.
QByteArray CompleteBody(const QByteArray& received) {
  const qsizetype end = received.indexOf("\r\n\r\n");
  if (end < 0) return {};
  qsizetype length = 0;
  for (const QByteArray& line : received.left(end).split('\n')) {
    const QByteArray trimmed = line.trimmed();
    // Splitting at the line feed leaves a carriage return, which trimmed() removes. The 15 below
    // is the length of "content-length:", and without such a header the length stays 0.
    if (trimmed.toLower().startsWith("content-length:"))
      length = trimmed.mid(15).trimmed().toLongLong();
  }
  // The body starts after the four bytes of the blank line. With a stated length of 59 and 40
  // bytes received the result is null; with 59 or more it is exactly the first 59.
  const QByteArray body = received.mid(end + 4);
  return body.size() >= length ? body.left(length) : QByteArray();
}

}  // namespace

LocalTsa::LocalTsa(Answer answer) : LocalTsa(answer, Pki().tsa, Pki().ca) {}

LocalTsa::LocalTsa(Answer answer, const TestIdentity& tsa, const TestIdentity& ca)
    : answer_(answer) {
  WriteFile(dir_.filePath("ca.pem"), CertificatePem(ca.certificate.get()));
  WriteFile(dir_.filePath("tsa.pem"), CertificatePem(tsa.certificate.get()));
  WriteFile(dir_.filePath("tsa.key"), KeyPem(tsa.key.get()));
  // openssl ts raises the number in this file with each token it makes, so the tokens of one
  // server have different serials.
  WriteFile(dir_.filePath("serial"), "01\n");
  // The refusal is openssl's own: a SHA-256 imprint is not among the accepted digests, so the
  // reply carries a rejection instead of a token.
  const QString digests = answer == Answer::kRefusal ? "sha512" : "sha256, sha384, sha512";
  WriteFile(dir_.filePath("ts.cnf"),
            QString::fromLatin1(kConfig).arg(dir_.path(), digests).toUtf8());
  connect(&server_, &QTcpServer::newConnection, this, &LocalTsa::Accept);
  if (!server_.listen(QHostAddress::LocalHost)) throw std::runtime_error("TSA cannot listen");
}

LocalTsa::~LocalTsa() {
  // The sockets go with the server, after the table their handlers update: they must not call
  // back into a half-destroyed object.
  server_.close();
  for (QTcpSocket* socket : server_.findChildren<QTcpSocket*>())
    socket->disconnect(this);
}

QUrl LocalTsa::Url() const {
  return QUrl(QStringLiteral("http://127.0.0.1:%1/tsa").arg(server_.serverPort()));
}

void LocalTsa::Accept() {
  while (QTcpSocket* socket = server_.nextPendingConnection()) {
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
      received_.remove(socket);
      // The socket is still emitting this signal, so its deletion has to wait for the event loop.
      socket->deleteLater();
    });
  }
}

void LocalTsa::Read(QTcpSocket* socket) {
  QByteArray& received = received_[socket];
  received += socket->readAll();
  const QByteArray body = CompleteBody(received);
  // Tests for null, not empty: null means that more bytes are due, while a complete body may have
  // no bytes.
  if (body.isNull()) return;
  received.clear();
  // Counted before the answer is chosen, so a request met with silence is seen too.
  ++requests_;
  const QByteArray response = Respond(body);
  // The connection stays open here, so the client has to run into its own time limit.
  if (response.isEmpty()) return;  // silence
  socket->write(response);
  // Closes only after the pending bytes are written, which matters for the two-mebibyte reply.
  socket->disconnectFromHost();
}

// Chooses the whole HTTP response by answer_; an empty result tells Read to send nothing. Tokens
// and refusals share one path because the configuration written by the constructor already decides
// between them.
QByteArray LocalTsa::Respond(const QByteArray& query) {
  constexpr char kReplyType[] = "application/timestamp-reply";
  switch (answer_) {
    case Answer::kToken:
    case Answer::kRefusal:
      return HttpResponse("200 OK", kReplyType, TokenReply(query));
    case Answer::kHttp500:
      return HttpResponse("500 Internal Server Error", "text/plain", "the clock fell off");
    case Answer::kGarbage:
      return HttpResponse("200 OK", kReplyType, "<html>no timestamps today</html>");
    case Answer::kHuge:
      return HttpResponse("200 OK", kReplyType, QByteArray(2 << 20, '\x30'));
    case Answer::kOtherData: {
      // The client's query is ignored: a genuine token is made for a query over these other bytes,
      // so its imprint does not match what the client hashed.
      const QString data = WriteFile(dir_.filePath("other.bin"), "other data");
      const CommandResult made = RunOpenSsl({"ts", "-query", "-data", data, "-sha256", "-cert"});
      return HttpResponse("200 OK", kReplyType, TokenReply(made.out));
    }
    case Answer::kFirstAnswer:
      // Later requests get these same bytes, with the imprint and any nonce of the first query.
      if (firstReply_.isEmpty()) firstReply_ = TokenReply(query);
      return HttpResponse("200 OK", kReplyType, firstReply_);
    case Answer::kSilence:
      break;
  }
  return {};
}

// Runs query and reply directly, without the server, so RequestsSeen() does not change. It throws
// on failure, unlike TokenReply, because the test calls it itself and not through a socket's
// signal.
QByteArray LocalTsa::TokenFor(const QByteArray& data) {
  const QString dataFile = WriteFile(dir_.filePath("data.bin"), data);
  const QString tokenFile = dir_.filePath("token.der");
  const CommandResult query = RunOpenSsl({"ts", "-query", "-data", dataFile, "-sha256", "-cert"});
  const QString queryFile = WriteFile(dir_.filePath("query.tsq"), query.out);
  // With -token_out the file holds the bare token, without the status wrapper of a full timestamp
  // response.
  const CommandResult made = RunOpenSsl({"ts", "-reply", "-config", dir_.filePath("ts.cnf"),
                                         "-queryfile", queryFile, "-token_out", "-out", tokenFile});
  QFile token(tokenFile);
  if (query.exitCode != 0 || made.exitCode != 0 || !token.open(QIODevice::ReadOnly)) {
    throw std::runtime_error("openssl ts: " + made.err.toStdString());
  }
  return token.readAll();
}

QByteArray LocalTsa::TokenReply(const QByteArray& query) {
  // Each call overwrites the same query and reply files; this works because a reply is made and
  // read back before the next request is handled.
  const QString queryFile = WriteFile(dir_.filePath("query.tsq"), query);
  const QString replyFile = dir_.filePath("reply.tsr");
  const CommandResult made = RunOpenSsl({"ts", "-reply", "-config", dir_.filePath("ts.cnf"),
                                         "-queryfile", queryFile, "-out", replyFile});
  QFile reply(replyFile);
  // A failure here is the test's own: exceptions may not cross Qt's event loop, so it is
  // recorded, and the client sees an empty reply.
  if (made.exitCode != 0 || !reply.open(QIODevice::ReadOnly)) {
    ADD_FAILURE() << "openssl ts -reply: " << made.err.toStdString();
    // Respond still wraps this in an HTTP 200 with length 0, so Read sends it and does not take it
    // for silence.
    return {};
  }
  return reply.readAll();
}

}  // namespace sealmaker::sign::testing
