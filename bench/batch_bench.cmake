# SPDX-License-Identifier: GPL-3.0-or-later
sealmaker_add_benchmark(batch_bench SOURCES batch_bench.cpp gui_bench_main.cpp LIBS sealmaker_cli Qt6::Gui)
