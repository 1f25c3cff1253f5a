// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pdf/pdf_features.h"

namespace sealmaker::pdf {

// The commands verify and extend as their module and the built-in copy hand them out.
const VerifyFeatures& VerifyFeaturesOfThisBuild();

}  // namespace sealmaker::pdf
