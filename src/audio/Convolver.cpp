#include "audio/Convolver.h"

#include "audio/Kernels.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace vantor::app
{
namespace
{
bool isPowerOfTwo (int v) noexcept { return v > 0 && (v & (v - 1)) == 0; }

// Spectra in a history or partition array start on 64-byte boundaries.
int spectrumStrideFor (int fftSize) noexcept { return (fftSize + 2 + 15) & ~15; }

void copyFloats (float* to, const float* from, int count) noexcept
{
    std::memcpy (to, from, sizeof (float) * (std::size_t) count);
}
}

Convolver::Convolver() = default;
Convolver::~Convolver() = default;

bool Convolver::prepare (int headLength, int maxIrLength, int crossfadeSamples, int channels)
{
    ready = false;
    numStages = 0;
    if (! isPowerOfTwo (headLength) || headLength > maxLength || maxIrLength > maxLength
        || (channels != 1 && channels != 2))
        return false;

    numChannels = channels;
    head = headLength;

    // The layout: blocks double from the head length up to 2048 (one partition
    // each), then one uniform stage of as many partitions as the IR needs.
    std::array<Stage, maxStages> table {};
    int count = 0;
    long long offset = headLength;
    long long u = headLength;
    while (offset < maxIrLength && count < maxStages)
    {
        const bool growing = u < std::max<long long> (uniformBlock, headLength);
        const long long p = growing ? 1 : std::max<long long> (1, (maxIrLength - offset + u - 1) / u);
        table[(std::size_t) count] = { (int) u, (int) p, (int) offset, (int) (2 * u), (int) (2 * u + 2) };
        offset += u * p;
        ++count;
        if (! growing)
            break;
        u *= 2;
    }
    if (offset < maxIrLength)
        return false;

    stageTable = table;
    fadeLength = std::max (1, crossfadeSamples);

    try
    {
        int largestFft = 0;
        for (int s = 0; s < count; ++s)
            largestFft = std::max (largestFft, table[(std::size_t) s].fftSize);

        const auto chunk = (std::size_t) headLength;
        bool ok = accumulator.allocate ((std::size_t) largestFft + 2) && timeBlock.allocate ((std::size_t) largestFft)
                  && loaderBlock.allocate ((std::size_t) largestFft) && headOld.allocate (chunk)
                  && headNew.allocate (chunk) && weights.allocate (chunk);

        int mostPartitions = 1;
        for (int s = 0; s < count; ++s)
            mostPartitions = std::max (mostPartitions, table[(std::size_t) s].partitions);
        historyTerms.assign ((std::size_t) mostPartitions, nullptr);
        partitionTerms.assign ((std::size_t) mostPartitions, nullptr);

        lines.clear();
        lines.resize ((std::size_t) channels);
        for (auto& line : lines)
            ok = ok && line.allocate (2 * chunk);

        for (int s = 0; s < maxStages; ++s)
        {
            auto& st = stages[(std::size_t) s];
            st.position = 0;
            st.historyIndex = 0;
            if (s >= count)
            {
                st.runFft.release();
                st.loadFft.release();
                st.input.clear();
                st.history.clear();
                st.spectrumStride = 0;
                continue;
            }
            const auto& info = table[(std::size_t) s];
            st.spectrumStride = spectrumStrideFor (info.fftSize);
            ok = ok && st.runFft.setup (info.fftSize) && st.loadFft.setup (info.fftSize);
            st.input.clear();
            st.history.clear();
            st.input.resize ((std::size_t) channels);
            st.history.resize ((std::size_t) channels);
            for (int c = 0; c < channels; ++c)
            {
                ok = ok && st.input[(std::size_t) c].allocate ((std::size_t) info.fftSize)
                     && st.history[(std::size_t) c].allocate ((std::size_t) info.partitions * (std::size_t) st.spectrumStride);
            }
        }

        for (auto& slot : slots)
        {
            slot.pathCount = channels;
            slot.paths.clear();
            slot.paths.resize ((std::size_t) channels);
            for (auto& path : slot.paths)
            {
                ok = ok && path.headTaps.allocate (chunk);
                for (int s = 0; s < count; ++s)
                {
                    const auto& info = table[(std::size_t) s];
                    ok = ok && path.partitions[(std::size_t) s].allocate ((std::size_t) info.partitions
                                                                          * (std::size_t) stages[(std::size_t) s].spectrumStride);
                    if (info.partitions > 1)
                        ok = ok && path.tails[(std::size_t) s].allocate ((std::size_t) stages[(std::size_t) s].spectrumStride);
                    else
                        path.tails[(std::size_t) s].release();
                }
                path.partitionCount.fill (0);
                path.tailTerms.fill (0);
            }
            for (int s = 0; s < maxStages; ++s)
            {
                auto& outputs = slot.output[(std::size_t) s];
                outputs.clear();
                if (s >= count)
                    continue;
                outputs.resize ((std::size_t) channels);
                for (auto& block : outputs)
                    ok = ok && block.allocate ((std::size_t) table[(std::size_t) s].blockSize);
            }
        }
        if (! ok)
            return false;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }

    numStages = count;
    mapMemory();
    active.store (0, std::memory_order_relaxed);
    crossfadePos = 0;
    crossfadeLengthInUse = fadeLength;
    swap.store (running, std::memory_order_release);
    ready = true;
    return true;
}

std::vector<int> Convolver::transformSizes (int headLength)
{
    std::vector<int> sizes;
    if (! isPowerOfTwo (headLength) || headLength > maxLength)
        return sizes;
    // As in prepare: blocks double from the head length up to the uniform block.
    for (long long u = headLength;; u *= 2)
    {
        sizes.push_back ((int) (2 * u));
        if (u >= std::max<long long> (uniformBlock, headLength))
            break;
    }
    return sizes;
}

void Convolver::mapMemory() noexcept
{
    // Large buffers come from calloc as pages the kernel maps at their first write;
    // left alone, the audio thread would take those page faults, a trip into the
    // kernel each, over the first second after every device start.
    for (auto* buffer : { &accumulator, &timeBlock, &headOld, &headNew, &weights, &loaderBlock })
        buffer->touchPages();
    for (auto& line : lines)
        line.touchPages();
    for (int s = 0; s < numStages; ++s)
    {
        auto& st = stages[(std::size_t) s];
        for (auto& input : st.input)
            input.touchPages();
        for (auto& history : st.history)
            history.touchPages();
        for (auto& slot : slots)
        {
            for (auto& path : slot.paths)
            {
                path.partitions[(std::size_t) s].touchPages();
                path.tails[(std::size_t) s].touchPages();
            }
            for (auto& output : slot.output[(std::size_t) s])
                output.touchPages();
        }
    }
    for (auto& slot : slots)
        for (auto& path : slot.paths)
            path.headTaps.touchPages();
}

int Convolver::partitionCount (int slot, int path, int s) const noexcept
{
    if (slot < 0 || slot > 1 || s < 0 || s >= numStages)
        return 0;
    const auto& paths = slots[(std::size_t) slot].paths;
    if (path < 0 || path >= (int) paths.size())
        return 0;
    return paths[(std::size_t) path].partitionCount[(std::size_t) s];
}

void Convolver::computeStage (int s, int slot, int c, int historyEntry) noexcept
{
    const auto& info = stageTable[(std::size_t) s];
    auto& st = stages[(std::size_t) s];
    const auto& path = slots[(std::size_t) slot].paths[(std::size_t) c];
    float* out = slots[(std::size_t) slot].output[(std::size_t) s][(std::size_t) c].data();
    const int parts = path.partitionCount[(std::size_t) s];
    if (parts == 0)
    {
        std::fill (out, out + info.blockSize, 0.0f);
        return;
    }

    const int bins = info.fftSize / 2 + 1;
    const auto stride = (std::size_t) st.spectrumStride;
    const int p = info.partitions;
    const float* history = st.history[(std::size_t) c].data();
    const float* partitions = path.partitions[(std::size_t) s].data();
    for (int k = 0; k < parts; ++k)
    {
        const int entry = ((historyEntry - k) % p + p) % p;
        historyTerms[(std::size_t) k] = history + (std::size_t) entry * stride;
        partitionTerms[(std::size_t) k] = partitions + (std::size_t) k * stride;
    }
    float* acc = accumulator.data();
    kernels::complexMultiplySum (historyTerms.data(), partitionTerms.data(), parts, acc, bins);
    writeOutput (s, slot, c, acc);
}

void Convolver::writeOutput (int s, int slot, int c, float* spectrum) noexcept
{
    const auto& info = stageTable[(std::size_t) s];
    // The partitions carry the 1 / fftSize of the inverse transform.
    stages[(std::size_t) s].runFft.inverseDestroying (spectrum, timeBlock.data());
    // Overlap-save: the second half holds the stage's part of the next block.
    copyFloats (slots[(std::size_t) slot].output[(std::size_t) s][(std::size_t) c].data(),
                timeBlock.data() + info.blockSize, info.blockSize);
}

void Convolver::advanceTail (int s, int slot, int c, int terms) noexcept
{
    // Partition k of the next completed block meets the spectrum k blocks older
    // than it, which is (historyIndex − k): the index the next block will take,
    // or, at the completion itself, the one it has just taken.
    auto& path = slots[(std::size_t) slot].paths[(std::size_t) c];
    const int done = path.tailTerms[(std::size_t) s];
    if (terms <= done)
        return;
    const auto& info = stageTable[(std::size_t) s];
    const auto& st = stages[(std::size_t) s];
    const auto stride = (std::size_t) st.spectrumStride;
    const int p = info.partitions;
    const float* history = st.history[(std::size_t) c].data();
    const float* partitions = path.partitions[(std::size_t) s].data();
    int n = 0;
    for (int k = done + 1; k <= terms; ++k, ++n)
    {
        historyTerms[(std::size_t) n] = history + (std::size_t) (((st.historyIndex - k) % p + p) % p) * stride;
        partitionTerms[(std::size_t) n] = partitions + (std::size_t) k * stride;
    }
    kernels::complexMultiplySum (historyTerms.data(), partitionTerms.data(), n, path.tails[(std::size_t) s].data(),
                                 info.fftSize / 2 + 1, done > 0);
    path.tailTerms[(std::size_t) s] = terms;
}

void Convolver::completeStage (int s, int slot, int c) noexcept
{
    auto& path = slots[(std::size_t) slot].paths[(std::size_t) c];
    const int parts = path.partitionCount[(std::size_t) s];
    if (stageTable[(std::size_t) s].partitions == 1 || parts <= 1)
    {
        computeStage (s, slot, c, stages[(std::size_t) s].historyIndex);
        return;
    }
    const auto& st = stages[(std::size_t) s];
    advanceTail (s, slot, c, parts - 1);
    const float* newest = st.history[(std::size_t) c].data() + (std::size_t) st.historyIndex * (std::size_t) st.spectrumStride;
    const float* first = path.partitions[(std::size_t) s].data();
    float* tail = path.tails[(std::size_t) s].data();
    kernels::complexMultiplySum (&newest, &first, 1, tail, stageTable[(std::size_t) s].fftSize / 2 + 1, true);
    // The tail is spent by the inverse transform; the next block's starts afresh.
    writeOutput (s, slot, c, tail);
    path.tailTerms[(std::size_t) s] = 0;
}

void Convolver::runChunk (const float* const* inputs, float* const* outputs, int offset, int count, bool fading) noexcept
{
    const int a = active.load (std::memory_order_relaxed);
    const int b = 1 - a;

    // All inputs are taken before any output is written: the engine convolves in place.
    for (int c = 0; c < numChannels; ++c)
    {
        const float* in = inputs[c] + offset;
        copyFloats (lines[(std::size_t) c].data() + head, in, count);
        for (int s = 0; s < numStages; ++s)
        {
            auto& st = stages[(std::size_t) s];
            copyFloats (st.input[(std::size_t) c].data() + stageTable[(std::size_t) s].blockSize + st.position, in, count);
        }
    }

    if (fading)
    {
        const int length = crossfadeLengthInUse;
        for (int t = 0; t < count; ++t)
        {
            const int k = crossfadePos + t;
            const float x = length >= 2 ? (float) k / (float) (length - 1) : (float) k;
            weights[(std::size_t) t] = x * x * (3.0f - 2.0f * x);
        }
    }

    for (int c = 0; c < numChannels; ++c)
    {
        float* line = lines[(std::size_t) c].data();
        float* out = outputs[c] + offset;
        auto render = [&] (int slot, float* y)
        {
            const auto& sl = slots[(std::size_t) slot];
            kernels::firBlock (sl.paths[(std::size_t) c].headTaps.data(), head, line + head, y, count);
            std::array<const float*, maxStages> parts;
            for (int s = 0; s < numStages; ++s)
                parts[(std::size_t) s] = sl.output[(std::size_t) s][(std::size_t) c].data() + stages[(std::size_t) s].position;
            kernels::addBlocks (y, parts.data(), numStages, count);
        };
        if (fading)
        {
            render (a, headOld.data());
            render (b, headNew.data());
            kernels::crossfadeMix (headOld.data(), headNew.data(), weights.data(), out, count);
        }
        else
        {
            render (a, headOld.data());
            copyFloats (out, headOld.data(), count);
        }
        std::memmove (line, line + count, sizeof (float) * (std::size_t) head);
    }

    // Stages whose block is now complete are transformed and computed; their result
    // is heard over the next block.
    for (int s = 0; s < numStages; ++s)
    {
        auto& st = stages[(std::size_t) s];
        const auto& info = stageTable[(std::size_t) s];
        st.position += count;
        if (st.position < info.blockSize)
            continue;
        st.position = 0;
        for (int c = 0; c < numChannels; ++c)
        {
            float* input = st.input[(std::size_t) c].data();
            st.runFft.forward (input, st.history[(std::size_t) c].data() + (std::size_t) st.historyIndex * (std::size_t) st.spectrumStride);
            completeStage (s, a, c);
            if (fading)
                completeStage (s, b, c);
            copyFloats (input, input + info.blockSize, info.blockSize);
        }
        st.historyIndex = (st.historyIndex + 1) % info.partitions;
    }

    // The older partitions' share of each multi-partition stage is spread evenly
    // over the samples of its block, so that the call in which the block completes
    // does not carry it all.
    for (int s = 0; s < numStages; ++s)
    {
        const auto& info = stageTable[(std::size_t) s];
        if (info.partitions == 1)
            continue;
        const auto position = (long long) stages[(std::size_t) s].position;
        for (int c = 0; c < numChannels; ++c)
        {
            for (int slot : { a, b })
            {
                if (slot == b && ! fading)
                    break;
                const int older = slots[(std::size_t) slot].paths[(std::size_t) c].partitionCount[(std::size_t) s] - 1;
                if (older > 0)
                    advanceTail (s, slot, c, (int) ((older * position + info.blockSize - 1) / info.blockSize));
            }
        }
    }
}

bool Convolver::process (const float* const* inputs, float* const* outputs, int channels, int n) noexcept
{
    if (channels < 0 || n < 0 || ! ready || channels != numChannels)
        return false;
    if (n == 0)
        return true;

    int state = swap.load (std::memory_order_acquire);
    if (state == exchangeRequested)
    {
        // Prime the new slot from the most recent history so that the new IR enters
        // in steady state with the input heard so far.
        crossfadePos = 0;
        crossfadeLengthInUse = fadeLength;
        const int next = 1 - active.load (std::memory_order_relaxed);
        for (int s = 0; s < numStages; ++s)
        {
            const int p = stageTable[(std::size_t) s].partitions;
            const int entry = (stages[(std::size_t) s].historyIndex - 1 + p) % p;
            for (int c = 0; c < numChannels; ++c)
            {
                computeStage (s, next, c, entry);
                slots[(std::size_t) next].paths[(std::size_t) c].tailTerms[(std::size_t) s] = 0;
            }
        }
        state = crossfading;
        swap.store (crossfading, std::memory_order_relaxed);
    }

    int done = 0;
    while (done < n)
    {
        // A chunk never crosses a stage boundary or the end of the crossfade, and is
        // never longer than the head, whose history buffer holds one head of new
        // samples; so any block size works, whatever was expected at preparation.
        int count = std::min (n - done, head);
        for (int s = 0; s < numStages; ++s)
            count = std::min (count, stageTable[(std::size_t) s].blockSize - stages[(std::size_t) s].position);
        const bool fading = state == crossfading;
        if (fading)
            count = std::min (count, crossfadeLengthInUse - crossfadePos);

        runChunk (inputs, outputs, done, count, fading);
        done += count;

        if (fading)
        {
            crossfadePos += count;
            if (crossfadePos >= crossfadeLengthInUse)
            {
                active.store (1 - active.load (std::memory_order_relaxed), std::memory_order_relaxed);
                swap.store (running, std::memory_order_release);
                state = running;
            }
        }
    }
    return true;
}

void Convolver::loadSlot (int target)
{
    auto& slot = slots[(std::size_t) target];
    slot.pathCount = numChannels;
    const int length = pendingSamples;
    for (int p = 0; p < numChannels; ++p)
    {
        const auto& ir = pendingIr[(std::size_t) (pendingChannels == 2 ? p : 0)];
        auto& path = slot.paths[(std::size_t) p];
        for (int i = 0; i < head; ++i)
            path.headTaps[(std::size_t) i] = i < length ? ir[(std::size_t) i] : 0.0f;

        for (int s = 0; s < numStages; ++s)
        {
            const auto& info = stageTable[(std::size_t) s];
            auto& st = stages[(std::size_t) s];
            const float scale = 1.0f / (float) info.fftSize;
            const int floats = info.fftSize + 2;
            int filled = info.partitions;
            for (int j = 0; j < info.partitions; ++j)
            {
                const long long start = (long long) info.offset + (long long) j * info.blockSize;
                if (start >= length)
                {
                    filled = j;
                    break;
                }
                float* block = loaderBlock.data();
                std::fill (block, block + info.fftSize, 0.0f);
                const int take = (int) std::min<long long> (info.blockSize, length - start);
                copyFloats (block, ir.data() + start, take);
                float* spectrum = path.partitions[(std::size_t) s].data() + (std::size_t) j * (std::size_t) st.spectrumStride;
                st.loadFft.forward (block, spectrum);
                // Scaling by a power of two is exact, so this equals scaling after the inverse.
                for (int k = 0; k < floats; ++k)
                    spectrum[k] *= scale;
            }
            path.partitionCount[(std::size_t) s] = filled;
        }
    }
}

bool Convolver::commitPending()
{
    if (! pending)
        return true;
    if (! ready)
        return false;
    // The inactive slot is ours only while no exchange is running.
    if (swap.load (std::memory_order_acquire) != running)
        return false;
    loadSlot (1 - active.load (std::memory_order_acquire));
    swap.store (exchangeRequested, std::memory_order_release);
    pending = false;
    pendingIr.clear();
    pendingIr.shrink_to_fit();
    return true;
}
}
