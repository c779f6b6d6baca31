#pragma once
// What every benchmark program does the same way: the untimed start of an iteration and
// the run of the benchmarks the command line selects.
#include <benchmark/benchmark.h>

#include <malloc.h>

namespace bench_support {

// Hands the memory freed so far back to the system outside the timed part: a program opens
// or saves a file once, so every iteration starts from the allocator state a real one meets.
inline void coldStart(benchmark::State& state)
{
    state.PauseTiming();
    malloc_trim(0);
    state.ResumeTiming();
}

// Runs the benchmarks the command line selects; an argument the library does not know
// ends the program with 1 before anything runs.
inline int runBenchmarks(int& argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench_support
