// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <cstddef>
#include <memory>

struct evp_md_ctx_st;

namespace sealmaker::document {

// The SHA-256 of bytes given in pieces, through OpenSSL, whose SHA-256 uses the processor's SHA
// instructions: 100 MB are hashed in some 50 ms, where Qt's own takes nearly 400 (see
// bench/sign_bench.cpp).
class Sha256Hash {
 public:
  Sha256Hash();
  ~Sha256Hash();
  Sha256Hash(const Sha256Hash&) = delete;
  Sha256Hash& operator=(const Sha256Hash&) = delete;

  void Add(const char* data, std::size_t size);
  // The 32 bytes of the hash of everything added.
  QByteArray Result();

 private:
  struct Free {
    void operator()(evp_md_ctx_st* context) const;
  };
  std::unique_ptr<evp_md_ctx_st, Free> context_;
};

}  // namespace sealmaker::document
