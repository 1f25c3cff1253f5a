# SPDX-License-Identifier: GPL-3.0-or-later
# Centre-pattern library: the cost of loading the four lists once per run, and of the copies the
# round seal and the sheet take from them afterwards.
if(TARGET sealmaker_seal_patterns)
  sealmaker_add_benchmark(patterns_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/patterns_bench.cpp
    LIBS sealmaker_seal_patterns)
endif()
