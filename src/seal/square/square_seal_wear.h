// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSizeF>

#include "gfx/ink_wear.h"
#include "seal/square/square_seal_settings.h"

namespace sealmaker::seal {

// The wear the square seal's settings ask for (age, rough-edge, security-lines and theirs) over
// the seal of `sizeMm` whose frame is `frameMm` thick: the rough edge eats the box's outer edge,
// the security lines cut across the frame. Inactive when all of them are zero.
gfx::InkWear SquareSealWear(const SquareSealSettings& settings, const QSizeF& sizeMm,
                            double frameMm);

}  // namespace sealmaker::seal
