#include "synth/BinChain.h"

#include <future>
#include <list>
#include <mutex>

// The chains of the last few boxes, shared by every render of them.
namespace vantor::synth
{
namespace
{
// The chains built last, newest first.
struct Cached
{
    Cab box;
    std::size_t size = 0;
    std::shared_future<std::shared_ptr<const BinChain>> chain;
};
constexpr std::size_t cacheLength = 4;
std::mutex cacheLock;
std::list<Cached> cache;
}

std::shared_ptr<const BinChain> sharedBinChain (const RenderContext& context, unsigned long single)
{
    // Too large to keep: a room's tail may ask for a million points.
    if (context.size > largestSharedSize)
        return buildBinChain (context, single);
    std::promise<std::shared_ptr<const BinChain>> promise;
    std::shared_future<std::shared_ptr<const BinChain>> pending;
    {
        const std::lock_guard lock (cacheLock);
        for (auto it = cache.begin(); it != cache.end(); ++it)
            if (it->size == context.size && it->box == context.box)
            {
                cache.splice (cache.begin(), cache, it);
                pending = it->chain;
                break;
            }
        if (! pending.valid())
        {
            cache.push_front ({ context.box, context.size, promise.get_future().share() });
            if (cache.size() > cacheLength)
                cache.pop_back();
            pending = {};
        }
    }
    if (pending.valid())
        return pending.get();

    try
    {
        auto chain = buildBinChain (context, single);
        promise.set_value (chain);
        return chain;
    }
    catch (...)
    {
        // Not kept: the next render of the box tries again.
        {
            const std::lock_guard lock (cacheLock);
            cache.remove_if ([&] (const Cached& c) { return c.size == context.size && c.box == context.box; });
        }
        promise.set_exception (std::current_exception());
        throw;
    }
}
}
