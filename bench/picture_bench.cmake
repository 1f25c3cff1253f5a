# SPDX-License-Identifier: GPL-3.0-or-later
# Colour reduction, LZW and the whole GIF save of seal pictures, beside giflib's quantize and
# encode of the same pictures in the same run.
find_package(GIF REQUIRED)
sealmaker_add_benchmark(picture_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/picture_bench.cpp
          ${PROJECT_SOURCE_DIR}/tests/picture/picture_test_support.cpp
  LIBS sealmaker_picture GIF::GIF)
target_include_directories(picture_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/picture)
target_compile_definitions(picture_bench PRIVATE
  SEALMAKER_PICTURE_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures/picture")
