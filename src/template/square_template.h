// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include "seal/square/square_seal_composer.h"
#include "seal/square/square_seal_settings.h"
#include "template/template_keeping.h"

namespace sealmaker::templates {

// A square template has one line per row of the square settings table that templates keep (15).
inline const int kSquareTemplateLineCount = TemplateLineCount(seal::SquareSettingRows());

// The square template text of `settings`: the 15 values in the table's line order, each as a
// template line holds it (see TemplateLine), each followed by CR LF. Throws
// UnstorableCharacterError for a value holding a character that code page 936 lacks.
QString SquareTemplateText(const seal::SquareSealSettings& settings);

// `current` with the template `lines` applied, line 0 to 14 in order: texts as they stand; the
// font and the lists kept by text select the item of that exact text, or keep their selection
// when there is none; the lists kept by index take a whole number (3 for "排版方式：" and 5 for
// "汉字间隔：" if it is not one, no selection outside the list); the colour buttons take booleans,
// the last true one winning. Lines after line 14 are ignored, so a round template applies its
// lines 0..14 here.
//
// The whole template is checked before the result exists: too few lines, as many as a round
// template has, or a colour line that is no boolean throws TemplateError::Mismatch. Needs a
// QGuiApplication (the font list holds the installed families).
seal::SquareSealSettings ApplySquareTemplate(const seal::SquareSealSettings& current,
                                             const QStringList& lines);

// Applies the template `lines` to the square seal as the tab does: each value takes the effect
// its control's change handler gives it (the frame takes every spin edit's value, the pen width
// and colour, the column layout), then the seal is composed once. A template that does not fit
// throws TemplateError::Mismatch and leaves `composer` exactly as it was. The final redraw may
// throw SquareSealError (a frame too large to draw), as when the user enters such a frame.
void ApplySquareTemplate(seal::SquareSealComposer& composer, const QStringList& lines);

// Sets one control of the square seal as the user changing it does: its change handler takes
// the value, then the seal is composed. A value the control already holds is no change and runs
// nothing, as a widget set to its own value signals nothing. Returns false, with nothing changed,
// when a list has no item `text` or no font family is called so.
bool ChangeSquareControl(seal::SquareSealComposer& composer, const QString& control,
                         const QString& text);

}  // namespace sealmaker::templates
