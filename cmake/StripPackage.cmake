# SPDX-License-Identifier: GPL-3.0-or-later
# Run by CPack on the files staged for the package, after its strip(1): removes what strip leaves
# in the program and its module and a packager's dh_strip would remove too, the compilers'
# .comment and the .note section.
file(GLOB_RECURSE programs "${CPACK_TEMPORARY_DIRECTORY}/*/bin/*" "${CPACK_TEMPORARY_DIRECTORY}/*.so")
foreach(program ${programs})
  execute_process(COMMAND objcopy --remove-section=.comment --remove-section=.note ${program}
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
