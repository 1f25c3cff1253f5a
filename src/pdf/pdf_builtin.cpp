// SPDX-License-Identifier: GPL-3.0-or-later
// The PDF features linked into the program that calls them, as tests and benchmarks have them.
#include "pdf/pdf_feature_table.h"
#include "pdf/verify_feature_table.h"

namespace sealmaker::pdf {

const PdfFeatures& Pdf() {
  return PdfFeaturesOfThisBuild();
}

const VerifyFeatures& Verification() {
  return VerifyFeaturesOfThisBuild();
}

}  // namespace sealmaker::pdf
