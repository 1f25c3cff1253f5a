// SPDX-License-Identifier: GPL-3.0-or-later
#include "sign/baseline_level.h"

namespace sealmaker::sign {

// Both functions settle one signature's level: this one names it, the other raises it by what the
// document adds. The kNone case and values outside the enumerators both end at the final return.
QString LevelName(BaselineLevel level) {
  switch (level) {
    case BaselineLevel::kB:
      return QStringLiteral("B-B");
    case BaselineLevel::kT:
      return QStringLiteral("B-T");
    case BaselineLevel::kLt:
      return QStringLiteral("B-LT");
    case BaselineLevel::kLta:
      return QStringLiteral("B-LTA");
    case BaselineLevel::kNone:
      break;
  }
  return QStringLiteral("none");
}

BaselineLevel LevelInDocument(BaselineLevel own, const ArchiveFacts& facts) {
  if (own == BaselineLevel::kNone) return own;
  // Tested before kT and whatever `own` is, so kB with both facts goes straight to kLta.
  if (facts.coveredByDocumentTimestamp && facts.dssCovered) return BaselineLevel::kLta;
  if (own == BaselineLevel::kT && facts.revocationShown) return BaselineLevel::kLt;
  return own;
}

}  // namespace sealmaker::sign
