// The benchmark executable: Google Benchmark's runs, or with `--convolver-table` the
// fair convolver comparison, which interleaves engines and so does not fit the
// one-benchmark-at-a-time model.
#include "ConvolverTable.h"

#include <benchmark/benchmark.h>

#include <string_view>

int main (int argc, char** argv)
{
    if (argc >= 2 && std::string_view (argv[1]) == "--convolver-table")
        return convolver_bench::runConvolverTable (argc - 2, argv + 2);

    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
