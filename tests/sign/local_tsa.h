// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUrl>

class QTcpSocket;

namespace sealmaker::sign::testing {
struct TestIdentity;
}

namespace sealmaker::sign::testing {

// A time-stamping authority on 127.0.0.1 for the length of a test: an HTTP server that answers
// each POSTed request as `answer` says, its tokens made by `openssl ts -reply` with the test
// TSA's certificate (extendedKeyUsage critical timeStamping) and a configuration of its own.
// Runs in the test's thread: the client's local event loop serves it.
class LocalTsa : public QObject {
 public:
  enum class Answer {
    kToken,        // a token for the request
    kRefusal,      // a rejection: the server accepts SHA-512 imprints only
    kHttp500,      // HTTP 500 with a text body
    kGarbage,      // HTTP 200 with bytes that are no timestamp response
    kHuge,         // HTTP 200 with more bytes than any timestamp response holds
    kOtherData,    // a token for a request over other data
    kFirstAnswer,  // every request after the first gets the first request's answer
    kSilence,      // the request is read and never answered
  };

  explicit LocalTsa(Answer answer);
  // The same server with the time-stamping identity `tsa`, issued by `ca`: one whose certificate
  // names where its revocation data is found.
  LocalTsa(Answer answer, const TestIdentity& tsa, const TestIdentity& ca);
  ~LocalTsa() override;

  QUrl Url() const;
  int RequestsSeen() const { return requests_; }
  // A token over `data` (its SHA-256) as the server would send it, without the round trip: for
  // a document timestamp, whose data the test has at hand.
  QByteArray TokenFor(const QByteArray& data);

 private:
  void Accept();
  void Read(QTcpSocket* socket);
  QByteArray Respond(const QByteArray& query);
  QByteArray TokenReply(const QByteArray& query);

  Answer answer_;
  QTemporaryDir dir_;
  QTcpServer server_;
  QHash<QTcpSocket*, QByteArray> received_;
  QByteArray firstReply_;
  int requests_ = 0;
};

}  // namespace sealmaker::sign::testing
