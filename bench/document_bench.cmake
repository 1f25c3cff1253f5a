# SPDX-License-Identifier: GPL-3.0-or-later
sealmaker_add_benchmark(document_bench SOURCES document_bench.cpp gui_bench_main.cpp LIBS sealmaker_document Qt6::Gui)
target_include_directories(document_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
