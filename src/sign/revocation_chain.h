// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The certificates that signatures carry, and the chains up from their signers, for finding the
// revocation data each certificate needs. Inside the sign library only: this speaks OpenSSL.

#include <QByteArray>
#include <QList>
#include <QString>
#include <vector>

#include "sign/openssl_handles.h"

namespace sealmaker::sign {

// Certificates without repeats, each held once.
class CertificatePool {
 public:
  // Adds `certificate` (taking a reference of its own) unless an equal one is held; returns
  // the one held.
  X509* Add(X509* certificate);
  // Adds the DER certificate `der`; what is not a certificate is left out (null).
  X509* AddDer(const QByteArray& der);
  // Adds every certificate `cms` carries.
  void AddFrom(CMS_ContentInfo* cms);

  // The certificate that issued `certificate` (its name, key identifier and signature agree),
  // or null when none of the pool did. A self-issued certificate's issuer is itself.
  X509* IssuerOf(X509* certificate) const;
  // `leaf` and its issuers up to a self-issued one, or as far as the pool reaches.
  std::vector<X509*> ChainOf(X509* leaf) const;

  const std::vector<Certificate>& All() const { return held_; }
  // The pool as a stack of borrowed certificates, for OpenSSL's untrusted lists.
  Certificates Stack() const;

 private:
  std::vector<Certificate> held_;
};

// Whether `certificate` names itself as issuer and verifies with its own key: a root, which no
// revocation data can speak for.
bool SelfIssued(X509* certificate);

// The certificate as messages name it: its commonName, else its subject on one line.
QString CertificateName(X509* certificate);

// The signer certificates of the CMS SignedData `cms` (set from the certificates it carries).
std::vector<X509*> SignersOf(CMS_ContentInfo* cms);

// The CMS in `der` (bytes after its DER element, such as a /Contents string's padding, are
// ignored); null when it is not one.
Cms ParseCms(const QByteArray& der);

// The signature-time-stamp token attached to the first signer of `cms`, as a CMS; null when
// there is none.
Cms AttachedTimestamp(CMS_ContentInfo* cms);

}  // namespace sealmaker::sign
