// SPDX-License-Identifier: GPL-3.0-or-later
#include "template/square_template.h"

#include "template/round_template.h"
#include "template/template_error.h"
#include "template/template_text.h"

namespace sealmaker::templates {

using seal::SquareSealComposer;

QString SquareTemplateText(const seal::SquareSealSettings& settings) {
  return TemplateTextOf(settings, seal::SquareSettingRows(), kSquareTemplateLineCount);
}

seal::SquareSealSettings ApplySquareTemplate(const seal::SquareSealSettings& current,
                                             const QStringList& lines) {
  // A round seal's template holds more than enough lines, but its first fifteen mean other
  // things: its character width would become the seal's text.
  if (lines.size() == kRoundTemplateLineCount) {
    throw TemplateError::Mismatch(
        TemplateError(TemplateErrorCode::kRoundLinesOnSquare,
                      {QString::number(lines.size()), QString::number(kSquareTemplateLineCount)}));
  }
  // The table's rows are in line order, which the colour buttons rely on.
  return ApplyTemplateLines(current, seal::SquareSettingRows(), lines, kSquareTemplateLineCount,
                            "square");
}

void ApplySquareTemplate(SquareSealComposer& composer, const QStringList& lines) {
  // A dry run on a copy of the settings finds any line that does not fit before the composer
  // changes. The same lines in the same order then cannot fail on the composer itself.
  ApplySquareTemplate(composer.Settings(), lines);
  for (const seal::SquareSettingRow& row : seal::SquareSettingRows()) {
    if (!KeptByTemplates(row)) continue;  // a setting the file has no line for keeps its value
    composer.SetControlText(QString::fromLatin1(row.name), lines[row.templateLine],
                            SquareSealComposer::Effect::kWithoutRedraw);
  }
  // One redraw for the whole template, the one every change handler ends with. The seal text's
  // handler does nothing but that redraw, so setting the text it already holds runs exactly it.
  composer.SetControlText(u"Edit1", composer.Settings().text,
                          SquareSealComposer::Effect::kChangeHandler);
}

bool ChangeSquareControl(seal::SquareSealComposer& composer, const QString& control,
                         const QString& text) {
  if (composer.ControlText(control) == text) return true;
  return composer.SetControlText(control, text);
}

}  // namespace sealmaker::templates
