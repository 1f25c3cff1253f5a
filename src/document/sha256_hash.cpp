// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/sha256_hash.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace sealmaker::document {

// Hashes through one OpenSSL context owned by the object: the constructor prepares it, Add feeds
// it in call order and Result finishes it, a failing step throwing std::runtime_error.
void Sha256Hash::Free::operator()(evp_md_ctx_st* context) const {
  EVP_MD_CTX_free(context);
}

Sha256Hash::Sha256Hash() : context_(EVP_MD_CTX_new()) {
  if (!context_ || EVP_DigestInit_ex(context_.get(), EVP_sha256(), nullptr) != 1) {
    throw std::runtime_error("OpenSSL's SHA-256 cannot be set up");
  }
}

Sha256Hash::~Sha256Hash() = default;

void Sha256Hash::Add(const char* data, std::size_t size) {
  if (EVP_DigestUpdate(context_.get(), data, size) != 1) {
    throw std::runtime_error("OpenSSL's SHA-256 failed");
  }
}

// Finalises the context, which nothing here prepares again, so call it once, after the last Add.
QByteArray Sha256Hash::Result() {
  unsigned char value[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_DigestFinal_ex(context_.get(), value, &size) != 1) {
    throw std::runtime_error("OpenSSL's SHA-256 failed");
  }
  return QByteArray(reinterpret_cast<const char*>(value), static_cast<qsizetype>(size));
}

}  // namespace sealmaker::document
