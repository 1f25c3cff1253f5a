// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/coded_error.h"

namespace sealmaker::text {

// What a control's text may not be, by the rules every tab, template and script shares. %1 is the
// setting's name as it was given: a readable name ("rider1") or a control's ("EdtRider1").
#define SEALMAKER_SETTING_TEXT_ERRORS(X)                          \
  X(kTooManyCharacters, "%1 takes at most %2 characters, not %3") \
  X(kNotTrueOrFalse, "%1 takes True or False, not \"%2\"")
SEALMAKER_ERROR_CODES(SettingTextErrorCode, SEALMAKER_SETTING_TEXT_ERRORS)

// A control's text that its control cannot hold.
using SettingTextError = CodedErrorOf<SettingTextErrorCode>;

}  // namespace sealmaker::text
