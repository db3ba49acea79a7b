#include "ConvolverTable.h"

#include "ConvolverEngines.h"

#include "audio/Engine.h"
#include "audio/FftBlock.h"
#include "audio/FftWisdom.h"

#include <fftw3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>

#include <sched.h>
#include <unistd.h>

namespace convolver_bench
{
namespace
{
constexpr int cycle = 2048;  // every stage of our layout completes once per cycle

double processCpuSeconds()
{
    timespec ts {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &ts);
    return (double) ts.tv_sec + 1e-9 * (double) ts.tv_nsec;
}

Spread spreadOf (std::vector<double> values)
{
    if (values.empty())
        return {};
    std::sort (values.begin(), values.end());
    const auto n = values.size();
    const double median = n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
    return { median, values.front(), values.back() };
}

// FFTW's wisdom is process-wide, and plans made after a measured plan reuse its
// measurements. Each engine is therefore built from the wisdom its users would have:
// none for the framework's estimate plans, ours from the file its planner wrote,
// zita's from its own measuring.
struct Wisdom
{
    static void forget()
    {
        const std::lock_guard<std::mutex> lock (vantor::app::FftBlock::plannerMutex());
        fftwf_forget_wisdom();
    }

    static void replaceWith (const std::string& text)
    {
        forget();
        if (text.empty())
            return;
        const std::lock_guard<std::mutex> lock (vantor::app::FftBlock::plannerMutex());
        fftwf_import_wisdom_from_string (text.c_str());
    }

    static std::string current()
    {
        char* text = nullptr;
        {
            const std::lock_guard<std::mutex> lock (vantor::app::FftBlock::plannerMutex());
            text = fftwf_export_wisdom_to_string();
        }
        std::string copy = text != nullptr ? text : "";
        std::free (text);
        return copy;
    }
};

// One engine under test with its place in the input: every engine hears the same
// cycle of noise blocks.
class Subject
{
public:
    Subject (std::unique_ptr<Engine> e, int blockSize, const std::vector<float>& input)
        : engine (std::move (e)), block (blockSize), x (input), y ((std::size_t) blockSize)
    {
    }

    // Runs `samples` samples; returns CPU time per call (µs) and fills the wall time
    // of each call (µs).
    double run (int samples, std::vector<double>& callTimes)
    {
        const int calls = samples / block;
        callTimes.resize ((std::size_t) calls);
        const int blocksInInput = (int) x.size() / block;
        const double cpuStart = processCpuSeconds();
        auto last = std::chrono::steady_clock::now();
        for (int c = 0; c < calls; ++c)
        {
            const float* in = x.data() + (std::size_t) (next++ % blocksInInput) * (std::size_t) block;
            engine->process (in, y.data(), block);
            const auto now = std::chrono::steady_clock::now();
            callTimes[(std::size_t) c] = std::chrono::duration<double, std::micro> (now - last).count();
            last = now;
        }
        return (processCpuSeconds() - cpuStart) * 1e6 / (double) calls;
    }

    Engine& get() { return *engine; }

private:
    std::unique_ptr<Engine> engine;
    int block;
    const std::vector<float>& x;
    std::vector<float> y;
    long next = 0;
};

struct Samples
{
    std::vector<double> cpu, p99, cycleWorst;
};

void record (Samples& s, double cpu, std::vector<double>& times, int block)
{
    s.cpu.push_back (cpu);
    const int perCycle = std::max (1, cycle / block);
    std::vector<double> worst;
    for (std::size_t first = 0; first + (std::size_t) perCycle <= times.size(); first += (std::size_t) perCycle)
        worst.push_back (*std::max_element (times.begin() + (long) first, times.begin() + (long) first + perCycle));
    s.cycleWorst.push_back (spreadOf (worst).median);
    std::sort (times.begin(), times.end());
    s.p99.push_back (times[(std::size_t) ((double) (times.size() - 1) * 0.99)]);
}

// The setup among `candidates` with the least CPU per block: all are built, warmed
// up and run in interleaved rounds; the median of each one's rounds decides.
int bestSetup (const std::vector<int>& candidates, const std::function<std::unique_ptr<Engine> (int)>& build,
               int block, const std::vector<float>& input, const TableOptions& options)
{
    std::vector<std::unique_ptr<Subject>> subjects;
    for (const int c : candidates)
        subjects.push_back (std::make_unique<Subject> (build (c), block, input));
    std::vector<double> times;
    std::vector<std::vector<double>> cpu (candidates.size());
    for (auto& s : subjects)
        s->run (options.largestPartition * 2, times);
    for (int round = 0; round < options.scanRounds; ++round)
        for (std::size_t i = 0; i < subjects.size(); ++i)
            cpu[i].push_back (subjects[i]->run (options.scanSamples, times));
    std::size_t best = 0;
    for (std::size_t i = 1; i < candidates.size(); ++i)
        if (spreadOf (cpu[i]).median < spreadOf (cpu[best]).median)
            best = i;
    return candidates[best];
}

// The sample at which a unit impulse sent at sample 0 comes out.
int latencyOf (const std::function<std::unique_ptr<Engine> (const std::vector<float>&)>& build, int block)
{
    std::vector<float> ir (1024, 0.0f);
    ir[0] = 1.0f;
    auto engine = build (ir);
    std::vector<float> x ((std::size_t) block, 0.0f), y ((std::size_t) block);
    x[0] = 1.0f;
    for (int call = 0; call < 16384 / block; ++call)
    {
        engine->process (x.data(), y.data(), block);
        x[0] = 0.0f;
        for (int i = 0; i < block; ++i)
            if (std::abs (y[(std::size_t) i]) > 0.5f)
                return call * block + i;
    }
    return -1;
}

// Noise, then silence, through a fresh engine, against a direct convolution in double
// precision: the largest deviation relative to the reference's peak.
struct Reference
{
    std::vector<float> input;
    std::vector<double> output;
};

Reference referenceFor (const std::vector<float>& ir)
{
    Reference r;
    r.input = noise (8192, 5, 0.5f);
    r.input.resize (8192 + 8192, 0.0f);
    r.output.assign (r.input.size(), 0.0);
    for (std::size_t t = 0; t < 8192; ++t)
        for (std::size_t i = 0; i < ir.size() && t + i < r.output.size(); ++i)
            r.output[t + i] += (double) r.input[t] * (double) ir[i];
    return r;
}

double errorOf (Engine& engine, const Reference& ref, int block, int latency)
{
    const int length = (int) ref.input.size();
    std::vector<float> y ((std::size_t) length);
    for (int done = 0; done + block <= length; done += block)
        engine.process (ref.input.data() + done, y.data() + done, block);
    double peak = 0.0, worst = 0.0;
    for (int t = 0; t + latency < length; ++t)
    {
        peak = std::max (peak, std::abs (ref.output[(std::size_t) t]));
        worst = std::max (worst, std::abs ((double) y[(std::size_t) (t + latency)] - ref.output[(std::size_t) t]));
    }
    return peak > 0.0 ? worst / peak : worst;
}

std::vector<int> powersOfTwo (int from, int to)
{
    std::vector<int> v;
    for (int p = from; p <= to; p *= 2)
        v.push_back (p);
    return v;
}

TableRow measureRow (int taps, int block, const std::vector<float>& ir, const Reference& reference,
                     const std::string& oursWisdom, std::string& zitaWisdom, const TableOptions& options,
                     std::ostream& log)
{
    TableRow row;
    row.irLength = taps;
    row.block = block;
    const auto input = noise (block * 64, 77, 0.5f);

    // The framework's convolver: uniform partitions, or a head and a tail. Estimate
    // plans without wisdom, as its users get them.
    const auto buildJuce = [&] (int head, const std::vector<float>& h) {
        Wisdom::forget();
        return makeJuce (h, block, head);
    };
    auto heads = powersOfTwo (std::max (64, block), options.largestPartition);
    heads.insert (heads.begin(), 0);
    row.juceHead = bestSetup (heads, [&] (int head) { return buildJuce (head, ir); }, block, input, options);

    // zita-convolver: its largest partition tuned, plans measured (its own wisdom
    // carried from one setup to the next saves measuring again).
    const auto buildZita = [&] (int maxPartition, const std::vector<float>& h) {
        Wisdom::replaceWith (zitaWisdom);
        auto engine = makeZita (h, block, maxPartition);
        zitaWisdom = Wisdom::current();
        return engine;
    };
    row.hasZita = zitaHasZeroLatency (block);
    if (row.hasZita)
        row.zitaMaxPartition = bestSetup (powersOfTwo (zitaMinPartition (block), options.largestPartition),
                                          [&] (int mp) { return buildZita (mp, ir); }, block, input, options);

    // Ours: plans from the wisdom its planner saved, as after the application's first run.
    const auto buildOurs = [&] (const std::vector<float>& h) {
        Wisdom::replaceWith (oursWisdom);
        return makeOurs (h);
    };

    struct Entry
    {
        std::function<std::unique_ptr<Engine> (const std::vector<float>&)> build;
        EngineFigures* figures;
    };
    std::vector<Entry> entries {
        { [&] (const std::vector<float>& h) { return buildJuce (row.juceHead, h); }, &row.juce },
        { buildOurs, &row.ours },
    };
    if (row.hasZita)
        entries.push_back ({ [&] (const std::vector<float>& h) { return buildZita (row.zitaMaxPartition, h); }, &row.zita });
    for (const auto& e : entries)
    {
        e.figures->latency = latencyOf (e.build, block);
        auto fresh = e.build (ir);
        e.figures->error = e.figures->latency >= 0 ? errorOf (*fresh, reference, block, e.figures->latency) : 1.0;
    }

    std::vector<std::unique_ptr<Subject>> subjects;
    for (const auto& e : entries)
        subjects.push_back (std::make_unique<Subject> (e.build (ir), block, input));
    std::vector<double> times;
    for (auto& s : subjects)
        s->run ((int) rate, times);  // a second of warm-up

    // Repetitions interleaved, the starting engine rotating, so that a slow spell of
    // the machine falls on all engines alike.
    std::vector<Samples> samples (subjects.size());
    std::vector<double> overZita, overJuce;
    for (int r = 0; r < options.repetitions; ++r)
    {
        std::vector<double> cpu (subjects.size());
        for (std::size_t k = 0; k < subjects.size(); ++k)
        {
            const auto i = (k + (std::size_t) r) % subjects.size();
            cpu[i] = subjects[i]->run (options.segmentSamples, times);
            record (samples[i], cpu[i], times, block);
        }
        overJuce.push_back (cpu[1] / cpu[0]);
        if (row.hasZita)
            overZita.push_back (cpu[1] / cpu[2]);
    }
    for (std::size_t i = 0; i < subjects.size(); ++i)
    {
        auto& f = *entries[i].figures;
        f.cpuPerBlock = spreadOf (samples[i].cpu);
        f.p99 = spreadOf (samples[i].p99);
        f.cycleWorst = spreadOf (samples[i].cycleWorst);
    }
    row.oursOverZita = spreadOf (overZita);
    row.oursOverJuce = spreadOf (overJuce);
    log << "  " << taps << " taps, block " << block << ": ours " << row.ours.cpuPerBlock.median << " us, zita "
        << row.zita.cpuPerBlock.median << " us (largest partition " << row.zitaMaxPartition << "), framework "
        << row.juce.cpuPerBlock.median << " us (head " << row.juceHead << "); latency " << row.ours.latency << " · "
        << row.zita.latency << " · " << row.juce.latency << ", deviation " << row.ours.error << " · " << row.zita.error
        << " · " << row.juce.error << std::endl;
    return row;
}

std::string fixed (double v, int decimals)
{
    std::ostringstream s;
    s << std::fixed << std::setprecision (decimals) << v;
    return s.str();
}

// "4.21 (4.18–4.30)": the median and the range over the repetitions.
std::string withRange (const Spread& s, int decimals)
{
    return fixed (s.median, decimals) + " (" + fixed (s.low, decimals) + "–" + fixed (s.high, decimals) + ")";
}

std::string machineDescription()
{
    std::string model = "unknown processor";
    std::ifstream cpuinfo ("/proc/cpuinfo");
    for (std::string line; std::getline (cpuinfo, line);)
        if (line.rfind ("model name", 0) == 0 && line.find (':') != std::string::npos)
        {
            model = line.substr (line.find (':') + 2);
            break;
        }
    return model + ", " + std::to_string (::sysconf (_SC_NPROCESSORS_ONLN)) + " cores";
}

std::string loadAverage()
{
    std::ifstream f ("/proc/loadavg");
    double one = 0.0;
    f >> one;
    return fixed (one, 2);
}

int coresAllowed()
{
    cpu_set_t set;
    CPU_ZERO (&set);
    return sched_getaffinity (0, sizeof (set), &set) == 0 ? CPU_COUNT (&set) : 0;
}
}

std::vector<TableRow> measureTable (const TableOptions& options, std::ostream& log)
{
    // Ours plans from wisdom its own planner measured and saved, as the application
    // does after its first run.
    const auto folder = std::filesystem::temp_directory_path() / ("loftwright-bench-" + std::to_string (::getpid()));
    std::string oursWisdom;
    {
        Wisdom::forget();
        vantor::app::FftWisdom planner (folder / "fft wisdom", vantor::app::Engine::transformSizes());
        planner.waitUntilDone();
        oursWisdom = Wisdom::current();
        log << "our FFT wisdom: " << (planner.outcome() == vantor::app::FftWisdom::Outcome::saved ? "measured" : "FAILED")
            << std::endl;
    }
    std::error_code ec;
    std::filesystem::remove_all (folder, ec);

    std::string zitaWisdom;
    std::vector<TableRow> rows;
    for (const int taps : options.irLengths)
    {
        const auto ir = testIr (taps);
        const auto reference = referenceFor (ir);
        for (const int block : options.blocks)
            rows.push_back (measureRow (taps, block, ir, reference, oursWisdom, zitaWisdom, options, log));
    }
    return rows;
}

void printTable (const std::vector<TableRow>& rows, std::ostream& out)
{
    out << "| IR taps | block | ours µs/block | zita µs/block [largest partition] | framework µs/block [head] "
           "| ours/zita | ours/framework | worst call per cycle µs, ours · zita · framework "
           "| p99 call µs, ours · zita · framework |\n";
    out << "|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    const std::string none = "—";
    for (const auto& r : rows)
    {
        const auto trio = [&] (const Spread& a, const Spread& b, const Spread& c) {
            return fixed (a.median, 1) + " · " + (r.hasZita ? fixed (b.median, 1) : none) + " · " + fixed (c.median, 1);
        };
        const auto head = r.juceHead == 0 ? std::string ("uniform") : std::to_string (r.juceHead);
        out << "| " << r.irLength << " | " << r.block << " | " << withRange (r.ours.cpuPerBlock, 2) << " | "
            << (r.hasZita ? withRange (r.zita.cpuPerBlock, 2) + " [" + std::to_string (r.zitaMaxPartition) + "]" : none)
            << " | " << withRange (r.juce.cpuPerBlock, 2) << " [" << head << "] | "
            << (r.hasZita ? withRange (r.oursOverZita, 2) : none) << " | " << withRange (r.oursOverJuce, 2) << " | "
            << trio (r.ours.cycleWorst, r.zita.cycleWorst, r.juce.cycleWorst) << " | "
            << trio (r.ours.p99, r.zita.p99, r.juce.p99) << " |\n";
    }
}

int runConvolverTable (int argc, char** argv)
{
    TableOptions options;
    for (int i = 0; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg.rfind ("--repetitions=", 0) == 0 && std::atoi (arg.c_str() + 14) > 0)
            options.repetitions = std::atoi (arg.c_str() + 14);
        else
        {
            std::cerr << "unknown option " << arg << "; usage: loftwright_bench --convolver-table [--repetitions=N]\n";
            return 2;
        }
    }
    if (coresAllowed() != 1)
        std::cerr << "warning: not pinned to one core (taskset -c N); zita's worker threads will cross cores\n";

    const auto loadBefore = loadAverage();
    const auto rows = measureTable (options, std::cerr);
    printTable (rows, std::cout);

    double largestError = 0.0;
    int largestLatency = 0;
    for (const auto& r : rows)
        for (const auto* f : { &r.ours, &r.zita, &r.juce })
        {
            largestError = std::max (largestError, f->error);
            largestLatency = std::max (largestLatency, std::abs (f->latency));
        }
    std::cout << "\nMedian (range) over " << options.repetitions << " interleaved repetitions of "
              << options.segmentSamples << " samples per engine; CPU time is the whole process's, worker threads "
              << "included, per call. zita [largest partition] and framework [head size, or uniform partitions]: the "
              << "fastest of a scan; zita has no zero-latency setup below its 64-sample smallest partition. "
              << "Worst call per cycle: the slowest call of each 2048 samples, median over cycles. "
              << "Framework FFT: " << (juceUsesFftw() ? "FFTW" : "its own (FFTW not found)") << ". "
              << "All latencies 0; largest deviation of any engine from a direct convolution: " << std::scientific
              << std::setprecision (1) << largestError << " of the output's peak.\n"
              << "Machine: " << machineDescription() << ", " << (coresAllowed() == 1 ? "pinned to one core" : "NOT pinned")
              << "; load average " << loadBefore << " before, " << loadAverage() << " after.\n";
    // Engines that do not compute the same convolution, at once, are not being compared.
    return largestError < 1e-4 && largestLatency == 0 ? 0 : 1;
}
}
