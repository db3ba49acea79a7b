#include "RenderFixtures.h"

#include "support/AllocationCounter.h"
#include "synth/BinResponse.h"
#include "synth/Render.h"
#include "synth/RenderContext.h"

#include <gtest/gtest.h>

#include <complex>
#include <future>
#include <string>
#include <vector>

using namespace vantor::synth;

namespace
{
Cab placedOn (const std::string& box, double x, double distance)
{
    auto spec = render_fixtures::defaultMicA();
    spec.x = x;
    spec.distance = distance;
    return render_fixtures::builtInCab (box, spec);
}

std::vector<std::complex<double>> allBins (RenderContext& ctx)
{
    for (std::size_t block = 0; block < blockCount (ctx.size); ++block)
        blockResponse (ctx, block);
    return { ctx.spectrum.begin() + 1, ctx.spectrum.begin() + static_cast<long> (ctx.size / 2 + 1) };
}
}

// A context prepared again and again, for other boxes, places and sizes, computes
// every bin exactly as a fresh one; for another place on the same box it keeps its
// box part.
TEST (RenderWorkspace, PreparedAgainAContextGivesWhatAFreshOneGives)
{
    const Cab a = placedOn ("4x10-classic", -0.3, 0.05);
    const Cab moved = placedOn ("4x10-classic", 0.7, 0.2);
    const Cab other = placedOn ("1x12-round", 0.2, 0.1);
    struct Step
    {
        const Cab* cab;
        std::size_t size;
    };
    RenderContext reused;
    for (const Step& step : { Step { &a, 2048 }, Step { &other, 2048 }, Step { &a, 1024 }, Step { &moved, 1024 }, Step { &a, 1024 } })
    {
        const BinChain* chain = reused.chain.get();
        const auto* coil = reused.coilSpectrum.data();
        const bool sameBox = reused.cab != nullptr && step.size == reused.size && reused.cab->driverXy == step.cab->driverXy;
        prepareRenderContext (reused, *step.cab, step.size, 1);
        if (sameBox)
        {
            EXPECT_EQ (reused.chain.get(), chain);
            EXPECT_EQ (reused.coilSpectrum.data(), coil);
        }
        auto fresh = makeRenderContext (*step.cab, step.size);
        EXPECT_EQ (allBins (reused), allBins (fresh)) << step.size;
    }
}

TEST (RenderWorkspace, WarmRenderAllocatesOnlyItsResult)
{
    if (! testing_support::AllocationCounter::available())
        GTEST_SKIP() << "allocations are not counted in this build";
    render (placedOn ("8x10-classic", -0.3, 0.05), 8192, 1);
    const Cab moved = placedOn ("8x10-classic", 0.4, 0.12);
    testing_support::AllocationCounter counter;
    const auto ir = render (moved, 8192, 1);
    EXPECT_EQ (counter.count(), 1);
    EXPECT_EQ (ir.size(), 4800u);
}

// Renders of a few boxes and places on many threads at once, sharing bin chains and
// workspaces, each with its bins on one thread or spread: the same samples as the
// same renders one after the other.
TEST (RenderWorkspaceThreaded, ConcurrentRendersGiveTheSameSamples)
{
    std::vector<Cab> cabs;
    for (const char* box : { "4x10-classic", "1x15-neo", "2x10-light" })
        for (double x : { -0.3, 0.6 })
            cabs.push_back (placedOn (box, x, 0.05 + 0.1 * x * x));
    std::vector<std::vector<double>> expected;
    for (const auto& cab : cabs)
        expected.push_back (render (cab, 1024, 1));

    std::vector<std::future<bool>> runs;
    for (std::size_t t = 0; t < 6; ++t)
        runs.push_back (std::async (std::launch::async, [&, t] {
            bool same = true;
            for (std::size_t i = 0; i < 2 * cabs.size(); ++i)
            {
                const std::size_t c = (i + t) % cabs.size();
                same = same && render (cabs[c], 1024, (i + t) % 2) == expected[c];
            }
            return same;
        }));
    for (auto& run : runs)
        EXPECT_TRUE (run.get());
}
