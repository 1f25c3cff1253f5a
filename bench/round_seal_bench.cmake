sealmaker_add_benchmark(round_seal_bench SOURCES round_seal_bench.cpp LIBS sealmaker_seal_round Qt6::Gui)
