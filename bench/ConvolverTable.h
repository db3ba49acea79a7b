#pragma once

// The fair comparison of our convolver with zita-convolver and the framework's
// convolver: one process pinned to one core, the engines interleaved repetition by
// repetition, whole-process CPU time per block (worker threads included), each
// engine in its best zero-latency setup and with the FFT plans its users would have.
#include <iosfwd>
#include <vector>

namespace convolver_bench
{
struct TableOptions
{
    std::vector<int> irLengths { 16384, 48000 };
    std::vector<int> blocks { 32, 64, 128, 256, 512, 1024 };
    int repetitions = 15;
    int segmentSamples = 1 << 18;  // per engine and repetition; a multiple of 8192
    int scanSamples = 1 << 15;     // per setup and round of the setup scans
    int scanRounds = 3;
    int largestPartition = 8192;   // the scans try partitions up to this
};

// Median and range over the repetitions.
struct Spread
{
    double median = 0.0, low = 0.0, high = 0.0;
};

struct EngineFigures
{
    Spread cpuPerBlock;  // µs of process CPU time per call
    Spread p99;          // µs, 99th percentile of one call's wall time
    Spread cycleWorst;   // µs, the slowest call of each 2048-sample cycle, median over cycles
    int latency = 0;     // samples, measured with a unit impulse
    double error = 0.0;  // largest deviation from a direct convolution, relative to the output's peak
};

struct TableRow
{
    int irLength = 0, block = 0;
    bool hasZita = false;  // zita has no zero-latency setup below its smallest partition
    int zitaMaxPartition = 0;
    int juceHead = 0;  // 0: uniform partitions
    EngineFigures ours, zita, juce;
    Spread oursOverZita, oursOverJuce;  // per-repetition ratios of CPU per block
};

// Progress goes to `log`; the rows come back in the order of the options.
std::vector<TableRow> measureTable (const TableOptions& options, std::ostream& log);
void printTable (const std::vector<TableRow>& rows, std::ostream& out);

// `loftwright_bench --convolver-table [--repetitions=N]`: measures and prints the
// table with the machine it ran on. Returns the process's exit status.
int runConvolverTable (int argc, char** argv);
}
