// SPDX-License-Identifier: GPL-3.0-or-later
// A file of the picture library that includes a header of the window, above it: it must not
// build, as the picture library's include path holds only its own folder and those below.
#include "app/main_window.h"
