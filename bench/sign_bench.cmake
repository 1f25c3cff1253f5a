# SPDX-License-Identifier: GPL-3.0-or-later
sealmaker_add_benchmark(sign_bench SOURCES sign_bench.cpp gui_bench_main.cpp LIBS sealmaker_document Qt6::Gui)
target_include_directories(sign_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
