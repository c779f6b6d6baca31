#pragma once
// What every benchmark program does the same way: the untimed start of an iteration and
// the run of the benchmarks the command line selects.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <time.h>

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

// The CPU time the calling thread has used, in milliseconds.
inline double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// A measure and its floor run in turns within one benchmark, the order swapped every
// iteration: a shared machine's slow moments then fall on both sides alike, which two
// benchmarks run one after the other cannot promise. Each side is a callable that
// returns the milliseconds of the part it times (so that it can leave its own
// preparation out); the mean of each side is reported as the counters "project" and
// "floor", which scripts/bench reads as `name@project` and `name@floor`.
template <class Project, class Floor>
void inTurns(benchmark::State& state, Project project, Floor floor)
{
    double projectMs = 0;
    double floorMs = 0;
    bool projectFirst = true;
    for (auto _ : state) {
        if (projectFirst) {
            projectMs += project();
            floorMs += floor();
        } else {
            floorMs += floor();
            projectMs += project();
        }
        projectFirst = !projectFirst;
    }
    const double runs = double(state.iterations());
    state.counters["project"] = runs > 0 ? projectMs / runs : 0;
    state.counters["floor"] = runs > 0 ? floorMs / runs : 0;
}

// The milliseconds `work` takes by the clock: for work that runs on more than one thread,
// where what the user waits for is the time, not one thread's share of it.
template <class Work>
double wallMsOf(Work&& work)
{
    timespec start{}, end{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    work();
    clock_gettime(CLOCK_MONOTONIC, &end);
    return double(end.tv_sec - start.tv_sec) * 1e3 + double(end.tv_nsec - start.tv_nsec) / 1e6;
}

// The CPU milliseconds `work` takes on this thread.
template <class Work>
double cpuMsOf(Work&& work)
{
    const double start = threadCpuMs();
    work();
    return threadCpuMs() - start;
}

} // namespace bench_support
