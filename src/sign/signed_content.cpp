// SPDX-License-Identifier: GPL-3.0-or-later
#include "sign/signed_content.h"

#include <stdexcept>

#include "sign/openssl_handles.h"

namespace sealmaker::sign {

SignedContent ContentOf(const QByteArray& bytes) {
  return [&bytes](const ContentSink& sink) { sink(bytes); };
}

// Through OpenSSL, whose SHA-256 uses the processor's SHA instructions: the bytes of a large
// document are hashed some eight times faster than by Qt's own.
QByteArray Sha256Of(const SignedContent& content) {
  DigestContext digest(EVP_MD_CTX_new());
  if (!digest || EVP_DigestInit_ex(digest.get(), EVP_sha256(), nullptr) != 1) {
    throw std::runtime_error("OpenSSL's SHA-256 cannot be set up");
  }
  content([&digest](QByteArrayView piece) {
    if (EVP_DigestUpdate(digest.get(), piece.data(), static_cast<std::size_t>(piece.size())) != 1) {
      throw std::runtime_error("OpenSSL's SHA-256 failed");
    }
  });
  unsigned char value[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_DigestFinal_ex(digest.get(), value, &size) != 1) {
    throw std::runtime_error("OpenSSL's SHA-256 failed");
  }
  return QByteArray(reinterpret_cast<const char*>(value), static_cast<qsizetype>(size));
}

}  // namespace sealmaker::sign
