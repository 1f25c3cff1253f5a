# Warnings are errors in every target of the project: call sealmaker_target_defaults on each.
function(sealmaker_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -Wpedantic -Wshadow
                                           -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
                                           -Woverloaded-virtual)
  sealmaker_target_sanitizers(${target})
endfunction()
