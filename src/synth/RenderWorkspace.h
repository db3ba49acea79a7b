#pragma once

#include "synth/RealInverseTransform.h"
#include "synth/RenderContext.h"

#include <cstddef>
#include <memory>
#include <vector>

// What a render works in, kept from render to render so that a render allocates and
// faults in nothing its predecessor already had, and rebuilds only the placement part
// of its context when the box is the one its workspace served last.
namespace vantor::synth
{
struct RenderWorkspace
{
    RenderContext context;
    RealInverseTransform transform;
    std::vector<double> samples;  // the transform's output
    // The tail fade's gains and the DC pulse, for the lengths they were made for.
    std::size_t fadeLength = 0;
    std::vector<double> fadeGains;
    std::size_t pulseLength = 0;
    std::vector<double> pulse;
    double pulseSum = 0.0;
};

// A workspace borrowed for one render, prepared for `cab` at transform size `size`:
// one that last served the same box and size when one is free, else any free one, else
// a new one. Given back when the lease ends; a few are kept. Safe from any thread.
class WorkspaceLease
{
public:
    WorkspaceLease (const Cab& cab, std::size_t size, unsigned long single);
    ~WorkspaceLease();

    WorkspaceLease (const WorkspaceLease&) = delete;
    WorkspaceLease& operator= (const WorkspaceLease&) = delete;

    RenderWorkspace& operator*() const { return *workspace; }
    RenderWorkspace* operator->() const { return workspace.get(); }

private:
    std::unique_ptr<RenderWorkspace> workspace;
};
}
