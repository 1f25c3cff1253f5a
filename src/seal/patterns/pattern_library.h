// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

#include "seal/patterns/pattern_list.h"
#include "seal/patterns/pattern_provider.h"

namespace sealmaker::seal {

// The four coloured lists of centre patterns, rendered from the compiled-in drawings.
class PatternLibrary final : public PatternProvider {
 public:
  // Renders every drawing once and colours the four lists from the result. Throws
  // std::runtime_error when a drawing is missing or unreadable.
  PatternLibrary();

  // The library of this run, made on first use and kept until the program ends.
  static const PatternLibrary& Shared();

  const PatternList& List(PatternColor color) const;

  bool GetBitmap(PatternColor color, int index, QImage& picture) const override;

 private:
  // In the order of PatternColor: red, blue, green, purple.
  std::array<PatternList, 4> lists_;
};

}  // namespace sealmaker::seal
