// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The OpenSSL objects behind a SigningIdentity, for the parts of the sign library that sign.

#include "sign/openssl_handles.h"

namespace sealmaker::sign {

// The key and certificates of a SigningIdentity.
struct SigningKeys {
  PrivateKey key;
  Certificate certificate;
  Certificates chain;  // never null, perhaps empty
};

}  // namespace sealmaker::sign
