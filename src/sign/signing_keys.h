// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The OpenSSL objects behind a SigningIdentity, for the parts of the sign library that sign.

#include "sign/openssl_handles.h"
#include "sign/signing_identity.h"

namespace sealmaker::sign {

struct SigningIdentity::Keys {
  PrivateKey key;
  Certificate certificate;
  Certificates chain;  // never null, perhaps empty
};

}  // namespace sealmaker::sign
