#include "appkit/LinkOpener.h"

#include <memory>
#include <mutex>
#include <vector>

namespace quorvane::appkit
{
namespace
{
bool isPlainText (const juce::String& text)
{
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (c <= 0x20 || c == 0x7f)
            return false;
    }
    return true;
}

bool hasHost (const juce::String& afterScheme)
{
    return afterScheme.upToFirstOccurrenceOf ("/", false, false)
        .upToFirstOccurrenceOf ("?", false, false)
        .upToFirstOccurrenceOf ("#", false, false)
        .isNotEmpty();
}

struct Opener
{
    std::mutex lock;
    detail::CommandRunner runner;
    // Openers started earlier; asking whether one still runs reaps it once it ended.
    std::vector<std::unique_ptr<juce::ChildProcess>> started;

    bool start (const juce::StringArray& command)
    {
        std::erase_if (started, [] (const auto& process) { return ! process->isRunning(); });
        auto process = std::make_unique<juce::ChildProcess>();
        if (! process->start (command, 0))
            return false;
        started.push_back (std::move (process));
        return true;
    }
};

Opener& opener()
{
    static Opener instance;
    return instance;
}
}

juce::StringArray browserCommand (const juce::URL& address)
{
    const auto text = address.toString (true);
    const juce::String scheme ("https://");
    if (! text.startsWithIgnoreCase (scheme) || ! hasHost (text.substring (scheme.length())) || ! isPlainText (text))
        return {};
    return { "xdg-open", text };
}

bool openInBrowser (const juce::URL& address)
{
    const auto command = browserCommand (address);
    if (command.isEmpty())
        return false;
    auto& o = opener();
    const std::lock_guard guard (o.lock);
    return o.runner ? o.runner (command) : o.start (command);
}

namespace detail
{
void setCommandRunner (CommandRunner runner)
{
    auto& o = opener();
    const std::lock_guard guard (o.lock);
    o.runner = std::move (runner);
}
}
}
