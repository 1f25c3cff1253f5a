# SPDX-License-Identifier: GPL-3.0-or-later
# SEALMAKER_SANITIZE=ON builds everything with AddressSanitizer and UndefinedBehaviorSanitizer;
# CI runs the tests once that way. Undefined behaviour aborts, so a test cannot pass over it.
option(SEALMAKER_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

set(SEALMAKER_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all
                              -fno-omit-frame-pointer)

if(SEALMAKER_SANITIZE)
  # Applied to every target, including GoogleTest's own sources, so that the runtime is linked once.
  add_link_options(${SEALMAKER_SANITIZER_FLAGS})
endif()

function(sealmaker_target_sanitizers target)
  if(SEALMAKER_SANITIZE)
    target_compile_options(${target} PRIVATE ${SEALMAKER_SANITIZER_FLAGS})
  endif()
endfunction()
