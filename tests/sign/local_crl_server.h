// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

namespace sealmaker::sign::testing {

// A CRL distribution point on 127.0.0.1 for the length of a test: an HTTP server that answers
// every GET with the CRL set last. Runs in the test's thread: the client's local event loop
// serves it.
class LocalCrlServer : public QObject {
 public:
  LocalCrlServer();
  ~LocalCrlServer() override;

  void Serve(const QByteArray& crl) { crl_ = crl; }
  QUrl Url() const;
  int RequestsSeen() const { return requests_; }

 private:
  void Accept();
  void Read(QTcpSocket* socket);

  QTcpServer server_;
  QHash<QTcpSocket*, QByteArray> received_;
  QByteArray crl_;
  int requests_ = 0;
};

}  // namespace sealmaker::sign::testing
