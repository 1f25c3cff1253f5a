#pragma once

#include "seal/patterns/pattern_provider.h"

namespace sealmaker::seal {

// TEMPORARY: stands in for the centre-pattern library until it exists. Offers one picture, a
// plain filled five-pointed star at index 0, in the pure colour of each list.
class TemporaryStarPatterns final : public PatternProvider {
 public:
  bool GetBitmap(PatternColor color, int index, QImage& picture) const override;
};

}  // namespace sealmaker::seal
