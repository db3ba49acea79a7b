#include "audio/MicAccess.h"

#include <juce_events/juce_events.h>

#include <vector>

namespace vantor::app
{
namespace
{
// Linux grants every process access to the audio input: the question is always
// answered and the answer is always yes.
class DesktopLinuxBackend final : public MicAccessBackend
{
public:
    bool isDetermined() override { return true; }
    void requestAccess (std::function<void()> onAnswer) override { onAnswer(); }
    void postToMainThread (std::function<void()> work) override { juce::MessageManager::callAsync (std::move (work)); }
};

std::shared_ptr<MicAccessBackend>& backendSlot()
{
    static std::shared_ptr<MicAccessBackend> slot;
    return slot;
}

std::shared_ptr<MicAccessBackend> backend()
{
    auto& slot = backendSlot();
    if (slot == nullptr)
        slot = std::make_shared<DesktopLinuxBackend>();
    return slot;
}

std::vector<std::function<void()>>& pending()
{
    static std::vector<std::function<void()>> queue;
    return queue;
}

void answerAll()
{
    auto waiting = std::exchange (pending(), {});
    for (auto& continuation : waiting)
        if (continuation)
            continuation();
}
}

void setMicAccessBackend (std::shared_ptr<MicAccessBackend> replacement)
{
    backendSlot() = std::move (replacement);
}

bool micAccessDetermined()
{
    return backend()->isDetermined();
}

void requestMicAccess (std::function<void()> continuation)
{
    auto& queue = pending();
    auto system = backend();
    if (system->isDetermined() && queue.empty())
    {
        if (continuation)
            continuation();
        return;
    }

    queue.push_back (std::move (continuation));
    if (queue.size() > 1)
        return; // a request is already under way; this one waits for the same answer

    // The system answers on a thread of its own; the queue lives on the message thread.
    system->requestAccess ([system] { system->postToMainThread (answerAll); });
}
}
