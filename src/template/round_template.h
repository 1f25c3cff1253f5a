// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include "seal/round/round_seal_settings.h"
#include "template/template_keeping.h"

namespace sealmaker::templates {

// A round template has one line per row of the round settings table that templates keep (55).
inline const int kRoundTemplateLineCount = TemplateLineCount(seal::RoundSettingRows());

// The round template text of `settings`: the 55 values in the table's line order, each as a
// template line holds it (see TemplateLine), each followed by CR LF. The double ring's thickness
// (SpinEdit25) is not kept. Throws UnstorableCharacterError for a value holding a character that
// code page 936 lacks.
QString RoundTemplateText(const seal::RoundSealSettings& settings);

// `current` with the template `lines` applied, line 0 to 54 in order: texts as they stand, the
// pattern index as a whole number (0 if it is not one, no pattern outside 0..24), booleans by the
// boolean rule, where a radio button set to true unchecks the others of its group (so of several
// true lines in one group the last wins). Lines after line 54 are ignored, and what the template
// does not keep stays as in `current`.
//
// The whole template is checked before the result exists: too few lines or a boolean line that is
// no boolean throws TemplateError::Mismatch, and the caller's settings are never half changed.
seal::RoundSealSettings ApplyRoundTemplate(const seal::RoundSealSettings& current,
                                           const QStringList& lines);

}  // namespace sealmaker::templates
