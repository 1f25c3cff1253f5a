// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gfx/ink_wear.h"
#include "seal/round/round_seal_settings.h"

namespace sealmaker::seal {

// The wear the round seal's settings ask for (age, rough-edge, security-lines and theirs): over
// the seal's ellipse, the security lines reaching across the outer ring, and the double ring
// with it when there is one. Inactive when all of them are zero.
gfx::InkWear RoundSealWear(const RoundSealSettings& settings);

}  // namespace sealmaker::seal
