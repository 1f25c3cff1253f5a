#include "template/round_template.h"

#include <stdexcept>

#include "template/template_error.h"
#include "template/template_text.h"

namespace sealmaker::templates {

QString RoundTemplateText(const seal::RoundSealSettings& settings) {
  QStringList lines(kRoundTemplateLineCount);
  for (const seal::RoundSettingRow& row : seal::RoundSettingRows()) {
    if (row.templateLine >= 0) lines[row.templateLine] = TemplateLine(SettingText(settings, row));
  }
  return JoinTemplateLines(lines);
}

seal::RoundSealSettings ApplyRoundTemplate(const seal::RoundSealSettings& current,
                                           const QStringList& lines) {
  RequireTemplateLines(lines, kRoundTemplateLineCount, "round");
  seal::RoundSealSettings applied = current;
  // The table's rows are in line order, which the radio groups rely on.
  for (const seal::RoundSettingRow& row : seal::RoundSettingRows()) {
    if (row.templateLine < 0) continue;
    try {
      ApplySettingText(applied, row, lines[row.templateLine]);
    } catch (const std::invalid_argument& error) {
      throw TemplateError::Mismatch(QStringLiteral("Line %1: %2")
                                        .arg(row.templateLine + 1)
                                        .arg(QString::fromUtf8(error.what())));
    }
  }
  return applied;
}

}  // namespace sealmaker::templates
