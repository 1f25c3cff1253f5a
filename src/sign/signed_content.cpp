// SPDX-License-Identifier: GPL-3.0-or-later
#include "sign/signed_content.h"

#include <QCryptographicHash>

namespace sealmaker::sign {

SignedContent ContentOf(const QByteArray& bytes) {
  return [&bytes](const ContentSink& sink) { sink(bytes); };
}

// Each piece goes into one running hash as it arrives, so the pieces "ab" and "c" give the same
// digest as "abc".
QByteArray Sha256Of(const SignedContent& content) {
  QCryptographicHash hash(QCryptographicHash::Sha256);
  content([&hash](QByteArrayView piece) { hash.addData(piece); });
  return hash.result();
}

}  // namespace sealmaker::sign
