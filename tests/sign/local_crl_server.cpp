// SPDX-License-Identifier: GPL-3.0-or-later
#include "local_crl_server.h"

#include <QTcpSocket>
#include <stdexcept>

namespace sealmaker::sign::testing {

// Answers HTTP requests on a loopback port chosen by the system with whatever CRL bytes are set
// when the request completes. Each accepted socket has its own buffer in received_; Read fills it
// until the request head ends, then counts the request, replies and closes. The path and method
// are not looked at.
LocalCrlServer::LocalCrlServer() {
  connect(&server_, &QTcpServer::newConnection, this, &LocalCrlServer::Accept);
  if (!server_.listen(QHostAddress::LocalHost))
    throw std::runtime_error("CRL server cannot listen");
}

LocalCrlServer::~LocalCrlServer() {
  // The sockets go with the server: they must not call back into a half-destroyed object.
  server_.close();
  for (QTcpSocket* socket : server_.findChildren<QTcpSocket*>())
    socket->disconnect(this);
}

QUrl LocalCrlServer::Url() const {
  return QUrl(QStringLiteral("http://127.0.0.1:%1/ca.crl").arg(server_.serverPort()));
}

void LocalCrlServer::Accept() {
  while (QTcpSocket* socket = server_.nextPendingConnection()) {
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
      received_.remove(socket);
      socket->deleteLater();
    });
  }
}

void LocalCrlServer::Read(QTcpSocket* socket) {
  QByteArray& received = received_[socket];
  received += socket->readAll();
  // The head may arrive in pieces, one readyRead for each, so nothing is answered before its
  // closing blank line.
  if (!received.contains("\r\n\r\n")) return;
  received.clear();
  ++requests_;
  socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/pkix-crl\r\nContent-Length: " +
                QByteArray::number(crl_.size()) + "\r\nConnection: close\r\n\r\n" + crl_);
  socket->disconnectFromHost();
}

}  // namespace sealmaker::sign::testing
