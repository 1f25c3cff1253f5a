// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pdf/pdf_features.h"

namespace sealmaker::pdf {

// The features themselves, as the module and the built-in copy hand them out. Apart from
// pdf_features.h, which the window and the command line include: this table names what
// implements the features, which in turn use the window and the command line.
const PdfFeatures& PdfFeaturesOfThisBuild();

}  // namespace sealmaker::pdf
