// SPDX-License-Identifier: GPL-3.0-or-later
// The entry of the PDF module, the one symbol the program looks up in it.
#include "pdf/pdf_feature_table.h"

extern "C" __attribute__((visibility("default"))) const sealmaker::pdf::PdfFeatures*
sealmaker_pdf_features() {
  return &sealmaker::pdf::PdfFeaturesOfThisBuild();
}
