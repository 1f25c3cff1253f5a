// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdf/verify_feature_table.h"

#include "pdf/extend_command.h"
#include "pdf/verify_command.h"

namespace sealmaker::pdf {

// Pairs the verify and extend entry points in one static table, built on the first call and shared
// by later ones.
const VerifyFeatures& VerifyFeaturesOfThisBuild() {
  static const VerifyFeatures features{cli::RunVerify, cli::RunExtend};
  return features;
}

}  // namespace sealmaker::pdf
