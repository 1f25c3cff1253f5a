// SPDX-License-Identifier: GPL-3.0-or-later
#include "template/seal_file_tab.h"

#include "template/round_template.h"
#include "template/seal_json.h"
#include "template/square_template.h"
#include "template/template_file.h"

namespace sealmaker::templates {

// Tells which tab a seal file is for: JSON is parsed for its own word on it, otherwise the line
// count decides, which works while the two tabs' counts differ.
std::optional<SealTab> SealFileTab(QByteArrayView bytes, bool json) {
  if (json) return SealJsonTab(bytes);
  const qsizetype lines = TemplateFileLines(bytes).size();
  if (lines == kRoundTemplateLineCount) return SealTab::kRound;
  if (lines == kSquareTemplateLineCount) return SealTab::kSquare;
  return std::nullopt;
}

}  // namespace sealmaker::templates
