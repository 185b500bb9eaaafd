// Entry point of freewheel_bench: Google Benchmark's own main, so every
// --benchmark_* flag works (`freewheel_bench --help`). scripts/bench runs it
// and prints the summary figures.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
