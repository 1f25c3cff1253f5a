// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "text/coded_error.h"

namespace sealmaker::templates {

// A value refused by what its setting takes, in the three forms a refused value is shown in: a
// text as given on the command line or read from a control's value ("x" in quotes), a JSON text
// ("the text "x""), or another JSON value as JSON writes it (5, true, a list, null). %1 is the
// readable name, %2 " given as CONTROL" when the value was given to a control that takes other
// values than the readable name, else empty; `n` is the placeholder of the refused value.
#define SEALMAKER_REFUSED_VALUE_(X, kind, takes, n)                  \
  X(k##kind##Given, "%1%2 takes " takes ", not \"%" #n "\"")         \
  X(k##kind##Text, "%1%2 takes " takes ", not the text \"%" #n "\"") \
  X(k##kind##Value, "%1%2 takes " takes ", not %" #n)

// What a script, a batch file or a JSON seal file gives that the tab's settings do not take.
#define SEALMAKER_SETTING_ERRORS(X)                                                               \
  SEALMAKER_REFUSED_VALUE_(X, WholeNumber, "a whole number from %3 to %4", 5)                     \
  SEALMAKER_REFUSED_VALUE_(X, Number, "a number from %3 to %4", 5)                                \
  SEALMAKER_REFUSED_VALUE_(X, TrueOrFalse, "true or false", 3)                                    \
  SEALMAKER_REFUSED_VALUE_(X, Choice, "%3", 4) /* %3: the choices, "red, blue or green" */        \
  SEALMAKER_REFUSED_VALUE_(X, Pattern, "a picture's number 0..%3, its name or none", 4)           \
  SEALMAKER_REFUSED_VALUE_(X, Text, "a text", 3)                                                  \
  X(kUnknownSetting, "unknown setting \"%1\" (see: sealmaker settings %2)")                       \
  X(kUnknownSettingNear, "unknown setting \"%1\"; did you mean %2? (see: sealmaker settings %3)") \
  X(kNoSuchFont, "%1: no installed font family is called \"%2\"")                                 \
  X(kNotJson, "not JSON: %1 at byte %2")                                                          \
  X(kNotAnObject, "a JSON seal file holds one object {...}")                                      \
  X(kKeyRepeated, "the key \"%1\" is given more than once")                                       \
  X(kSealKey, "seal takes \"round\" or \"square\"")                                               \
  X(kOtherTabsFile, "the file is a %1 seal's, not a %2 seal's")                                   \
  X(kGivenTwice, "%1 is given twice, as %2")                                                      \
  X(kPictureText, "picture takes the picture seal's file name as a text")
SEALMAKER_ERROR_CODES(SettingErrorCode, SEALMAKER_SETTING_ERRORS)

// A readable setting, a control's value or a JSON seal file that the tab does not take.
using SettingError = CodedErrorOf<SettingErrorCode>;

}  // namespace sealmaker::templates
