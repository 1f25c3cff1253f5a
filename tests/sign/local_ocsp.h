// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include "sign/openssl_handles.h"

namespace sealmaker::sign::testing {

struct TestIdentity;

// An OCSP responder for the length of a test, asked on 127.0.0.1: `openssl ocsp -port` (which
// takes a port only, not an address to bind), started by Start() on a port free a moment before
// and stopped by the destructor. It answers for the
// certificates of `ca` listed in its index, signing with the CA's own key; those in `revoked`
// as revoked an hour ago, the others as good. Its responses are current for a day.
class LocalOcspResponder {
 public:
  LocalOcspResponder(const TestIdentity& ca, const QList<X509*>& good,
                     const QList<X509*>& revoked = {});
  ~LocalOcspResponder();
  LocalOcspResponder(const LocalOcspResponder&) = delete;
  LocalOcspResponder& operator=(const LocalOcspResponder&) = delete;

  QUrl Url() const;

  // A port on 127.0.0.1 that was free a moment ago: for a responder's URL in a certificate
  // before the responder runs, or for one that nobody answers on.
  static int FreePort();
  // Starts the responder on `port`; waits until it listens.
  void Start(int port);

 private:
  QTemporaryDir dir_;
  QProcess process_;
  int port_ = 0;
};

}  // namespace sealmaker::sign::testing
