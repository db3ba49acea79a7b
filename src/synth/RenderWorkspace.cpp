#include "synth/RenderWorkspace.h"

#include "synth/BinChain.h"

#include <algorithm>
#include <mutex>
#include <thread>

namespace vantor::synth
{
namespace
{
std::mutex poolLock;
std::vector<std::unique_ptr<RenderWorkspace>> idle; // oldest first

// As many as the renders that run at once on this machine (a search's scorers) keep
// their workspaces; more are let go.
std::size_t keptWorkspaces() { return std::max (4u, std::thread::hardware_concurrency()); }

std::unique_ptr<RenderWorkspace> take (const Cab& cab, std::size_t size)
{
    const std::lock_guard lock (poolLock);
    if (idle.empty())
        return nullptr;
    auto chosen = std::find_if (idle.rbegin(), idle.rend(), [&] (auto& w) { return servesBox (w->context, cab, size); });
    const auto at = chosen != idle.rend() ? std::prev (chosen.base()) : std::prev (idle.end());
    auto workspace = std::move (*at);
    idle.erase (at);
    return workspace;
}
}

WorkspaceLease::WorkspaceLease (const Cab& cab, std::size_t size, unsigned long single) : workspace (take (cab, size))
{
    if (workspace == nullptr)
        workspace = std::make_unique<RenderWorkspace>();
    prepareRenderContext (workspace->context, cab, size, single);
    workspace->transform.prepare (size);
}

WorkspaceLease::~WorkspaceLease()
{
    // A Cab outlives only its render: the context forgets it.
    workspace->context.cab = nullptr;
    if (workspace->context.size > largestSharedSize)
        return;
    std::unique_ptr<RenderWorkspace> dropped; // freed once the pool is unlocked
    const std::lock_guard lock (poolLock);
    idle.push_back (std::move (workspace));
    if (idle.size() > keptWorkspaces())
    {
        dropped = std::move (idle.front());
        idle.erase (idle.begin());
    }
}
}
