# SPDX-License-Identifier: GPL-3.0-or-later
# Every target of the project gets the same warnings: call sealmaker_target_defaults on each.
# They are errors for developers and in CI (SEALMAKER_WERROR=ON, as the README's commands and
# .ci/run configure), but not by default: a packager's newer or older compiler may warn where ours
# does not, and that must not stop a release build.
option(SEALMAKER_WERROR "Treat compiler warnings as errors" OFF)

function(sealmaker_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                           -Wold-style-cast -Wcast-align -Woverloaded-virtual)
  if(SEALMAKER_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  sealmaker_target_sanitizers(${target})
endfunction()
