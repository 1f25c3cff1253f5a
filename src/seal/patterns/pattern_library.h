// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <mutex>
#include <optional>

#include "seal/patterns/pattern_catalogue.h"
#include "seal/patterns/pattern_list.h"
#include "seal/patterns/pattern_provider.h"

namespace sealmaker::seal {

// The four coloured lists of centre patterns, rendered from the compiled-in drawings as they are
// asked for.
class PatternLibrary final : public PatternProvider {
 public:
  // Draws nothing yet: each drawing is rendered when a picture first needs it, and each picture
  // coloured when first asked for, once, also when threads ask at the same time. A seal needs
  // one of the 96; the start of a command does not wait for the others. Throws
  // std::runtime_error, when a picture is asked for, if its drawing is missing or unreadable.
  PatternLibrary() = default;

  // The library of this run, made on first use and kept until the program ends.
  static const PatternLibrary& Shared();

  // Every picture of one colour.
  const PatternList& List(PatternColor color) const;

  bool GetBitmap(PatternColor color, int index, QImage& picture) const override;
  // Mapped from its drawing when first asked for, once, so a vector canvas's pass takes a copy
  // that shares the text.
  std::optional<gfx::PatternVector> GetDrawing(PatternColor color, int index) const override;

 private:
  static constexpr std::size_t kColours = 4;  // red, blue, green, purple: PatternColor's order
  const PatternShape& Shape(int index) const;
  const QImage& Picture(PatternColor color, int index) const;

  mutable std::array<std::once_flag, kPatternCount> shapeMade_;
  mutable std::array<PatternShape, kPatternCount> shapes_;
  mutable std::array<std::array<std::once_flag, kPatternCount>, kColours> pictureMade_;
  mutable std::array<std::array<QImage, kPatternCount>, kColours> pictures_;
  mutable std::array<std::array<std::once_flag, kPatternCount>, kColours> drawingMade_;
  mutable std::array<std::array<gfx::PatternVector, kPatternCount>, kColours> drawings_;
  mutable std::array<std::once_flag, kColours> listMade_;
  mutable std::array<std::optional<PatternList>, kColours> lists_;
};

}  // namespace sealmaker::seal
