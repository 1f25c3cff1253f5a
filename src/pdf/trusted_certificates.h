// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace sealmaker::app {

// The certificates the window trusts when it checks a document's signatures, kept between runs
// in the user's settings (sealmaker/sealmaker.ini below the configuration folder). Certificates
// are public: they are kept as they are (DER), not as the file they came from, which may move.
class TrustedCertificates {
 public:
  // The certificates kept by an earlier run, if any.
  static TrustedCertificates Load();

  // Adds the certificates of the PEM file `fileName`; one already trusted is not added twice.
  // Throws sign::SignError naming the file when it holds no certificate.
  void AddFile(const QString& fileName);
  // Trusts none.
  void Clear();
  // Keeps the certificates for the next run; false when the settings file cannot be written
  // (they are trusted in this run all the same).
  bool Keep() const;

  const QList<QByteArray>& Der() const { return der_; }
  bool IsEmpty() const { return der_.isEmpty(); }

 private:
  QList<QByteArray> der_;
};

}  // namespace sealmaker::app
