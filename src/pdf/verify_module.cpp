// SPDX-License-Identifier: GPL-3.0-or-later
// The entry of the verify module, the one symbol the program looks up in it.
#include "pdf/verify_feature_table.h"

extern "C" __attribute__((visibility("default"))) const sealmaker::pdf::VerifyFeatures*
sealmaker_verify_features() {
  return &sealmaker::pdf::VerifyFeaturesOfThisBuild();
}
