// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The OpenSSL objects behind a SigningIdentity, for the parts of the sign library that sign.

#include <memory>

#include "sign/openssl_handles.h"

namespace sealmaker::sign {

class Pkcs11Session;

// The key and certificates of a SigningIdentity.
struct SigningKeys {
  // The module a token's key signs through, or null for a key held here. First, so that it is
  // destroyed after the key that needs it.
  std::shared_ptr<Pkcs11Session> token;
  PrivateKey key;
  Certificate certificate;
  Certificates chain;  // never null, perhaps empty
};

}  // namespace sealmaker::sign
