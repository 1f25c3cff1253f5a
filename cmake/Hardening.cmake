# SPDX-License-Identifier: GPL-3.0-or-later
# Debian's hardening for every target: the buffer checks of _FORTIFY_SOURCE where the compiler
# optimises (without optimisation glibc cannot apply them and warns), stack protector and stack
# clash probes, control-flow protection, position-independent executables, and relocations made
# read-only before the program starts.
#
# And builds that do not depend on where they were made: the source and build folders are cut
# from the file names the compiler writes (__FILE__ in OpenSSL's error macros, debug info), so two
# builds of one source in different folders give the same program.
option(SEALMAKER_HARDENING "Build with Debian's hardening flags" ON)

if(SEALMAKER_HARDENING)
  include(CheckPIESupported)
  check_pie_supported(LANGUAGES C CXX)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  add_compile_options(-fstack-protector-strong -fstack-clash-protection -fcf-protection)
  if(NOT SEALMAKER_SANITIZE)
    add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  endif()
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()

add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=
                    -ffile-prefix-map=${PROJECT_BINARY_DIR}/=)
