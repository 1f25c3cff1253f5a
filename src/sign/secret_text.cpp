// SPDX-License-Identifier: GPL-3.0-or-later
#include "sign/secret_text.h"

#include <openssl/crypto.h>

#include <utility>

namespace sealmaker::sign {

void WipeBytes(std::vector<char>& bytes) noexcept {
  // The capacity, not only the size: bytes beyond the size may still hold some of the secret
  // after the vector shrank.
  bytes.resize(bytes.capacity());
  if (!bytes.empty()) OPENSSL_cleanse(bytes.data(), bytes.size());
  bytes.clear();
}

SecretText::SecretText(std::vector<char>&& bytes) {
  // Copy into a buffer of exactly the right capacity, so that the text never moves again when
  // the zero byte is appended.
  bytes_.reserve(bytes.size() + 1);
  bytes_.assign(bytes.begin(), bytes.end());
  bytes_.push_back('\0');
  WipeBytes(bytes);
}

SecretText::SecretText(SecretText&& other) noexcept : bytes_(std::move(other.bytes_)) {
  other.bytes_.clear();
}

SecretText& SecretText::operator=(SecretText&& other) noexcept {
  if (this != &other) {
    Wipe();
    bytes_ = std::move(other.bytes_);
    other.bytes_.clear();
  }
  return *this;
}

SecretText::~SecretText() {
  Wipe();
}

void SecretText::Wipe() noexcept {
  WipeBytes(bytes_);
}

}  // namespace sealmaker::sign
