// SPDX-License-Identifier: GPL-3.0-or-later
#include "template/round_template.h"

#include "template/template_text.h"

namespace sealmaker::templates {

QString RoundTemplateText(const seal::RoundSealSettings& settings) {
  return TemplateTextOf(settings, seal::RoundSettingRows(), kRoundTemplateLineCount);
}

seal::RoundSealSettings ApplyRoundTemplate(const seal::RoundSealSettings& current,
                                           const QStringList& lines) {
  // The table's rows are in line order, which the radio groups rely on.
  return ApplyTemplateLines(current, seal::RoundSettingRows(), lines, kRoundTemplateLineCount,
                            "round");
}

}  // namespace sealmaker::templates
