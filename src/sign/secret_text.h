// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace sealmaker::sign {

// A password held only as long as it is needed: its bytes live in one buffer that is wiped
// (OPENSSL_cleanse, which the compiler may not optimise away) when the text is destroyed or
// moved from. It cannot be copied, so no stray copy outlives the original; it converts to no
// QString or std::string, which would keep copies of their own.
class SecretText {
 public:
  SecretText() = default;
  // Takes `bytes` (any encoding; PKCS#12 passwords are read as UTF-8) and wipes the source.
  explicit SecretText(std::vector<char>&& bytes);
  SecretText(const SecretText&) = delete;
  SecretText& operator=(const SecretText&) = delete;
  SecretText(SecretText&& other) noexcept;
  SecretText& operator=(SecretText&& other) noexcept;
  ~SecretText();

  // The bytes, followed by a zero byte so that C interfaces can take them as they are.
  const char* CString() const { return bytes_.empty() ? "" : bytes_.data(); }
  std::size_t Size() const { return bytes_.empty() ? 0 : bytes_.size() - 1; }
  bool Empty() const { return Size() == 0; }
  std::string_view View() const { return {CString(), Size()}; }

 private:
  void Wipe() noexcept;

  std::vector<char> bytes_;  // empty, or the text and a terminating zero
};

// Wipes every byte of `bytes` (its whole capacity) and empties it.
void WipeBytes(std::vector<char>& bytes) noexcept;

}  // namespace sealmaker::sign
