// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

#include "seal/round/round_seal_notes.h"

namespace sealmaker::app {

// The round seal's notes as the window says them, one line each: what the fit of an arc text
// changed ("印章正文已适配：夹角 220°→262°，字宽 85%") and each character a text's face lacks
// ("印章正文：字符“X”不在字体“F”中，已用“G”绘制"). They are no errors: the seal is drawn, and the
// tab shows them beside it instead of in a message box.
QStringList ChineseNoteLines(const seal::RoundSealNotes& notes);

}  // namespace sealmaker::app
