# SPDX-License-Identifier: GPL-3.0-or-later
sealmaker_add_benchmark(round_seal_bench SOURCES round_seal_bench.cpp gui_bench_main.cpp LIBS sealmaker_seal_round sealmaker_seal_export Qt6::Gui)
