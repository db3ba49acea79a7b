#include "appkit/UpdateChecker.h"

#include "appkit/UpdateCheckerAnswers.h"
#include "appkit/UpdateCheckerBody.h"
#include "appkit/UpdateCheckerRequests.h"

namespace quorvane::appkit
{
namespace
{
juce::PropertiesFile* settingsFile (const UpdateChecker::Config& config)
{
    return config.settings ? config.settings() : nullptr;
}
}

UpdateChecker::UpdateChecker (Config c)
    : juce::Thread (c.slug + " UpdateChecker"),
      config (std::move (c))
{
    config.timeoutMs = juce::jlimit (1000, 30000, config.timeoutMs);

    auto* file = settingsFile (config);
    if (file == nullptr)
        return;
    // Reloading reads the file over the values in memory: save what the application
    // changed first, and keep its values when that fails.
    if (file->saveIfNeeded())
        file->reload();
    const auto stored = file->getValue (config.lastSeenKey);
    if (stored.isNotEmpty() && ! isNewerVersion (config.version.toStdString(), stored.toStdString()))
    {
        file->removeValue (config.lastSeenKey);
        file->saveIfNeeded();
    }
}

UpdateChecker::~UpdateChecker()
{
    signalThreadShouldExit();
    {
        const std::scoped_lock guard (lock);
        if (inFlight != nullptr)
            inFlight->cancel();
    }
    stopThread (config.timeoutMs + 3000);
    cancelPendingUpdate();
}

void UpdateChecker::check (std::function<void (const Result&)> callback)
{
    onResult = std::move (callback);
    if (isThreadRunning() || isUpdatePending())
        return;
    if (! startThread())
        if (auto failed = std::exchange (onResult, nullptr))
            failed (Result {});
}

void UpdateChecker::run()
{
    auto result = performCheck();
    if (threadShouldExit())
        return;
    {
        const std::scoped_lock guard (lock);
        lastResult = std::move (result);
    }
    triggerAsyncUpdate();
}

UpdateChecker::Result UpdateChecker::performCheck()
{
    const auto text = updatecheck::requestFor (config);
    if (! text)
        return {};
    auto request = config.requestFactory ? config.requestFactory (text->url, text->headers, config.timeoutMs)
                                         : std::make_unique<WebRequest> (text->url, text->headers, config.timeoutMs);
    if (request == nullptr)
        return {};
    {
        const std::scoped_lock guard (lock);
        if (threadShouldExit())
            return {};
        inFlight = request.get();
    }

    const bool connected = request->connect();
    updatecheck::Body body;
    if (connected && request->statusCode() == 200)
        body = updatecheck::readBody (*request, config.timeoutMs, [this] { return threadShouldExit(); });

    {
        const std::scoped_lock guard (lock);
        inFlight = nullptr;
    }
    request.reset();

    Result failed;
    failed.answered = connected;
    if (threadShouldExit() || body.bytes.empty())
        return failed;
    if (config.productId.isEmpty())
        return updatecheck::readGitHubAnswer (config, body.bytes);
    if (! body.complete)
        return failed;
    return updatecheck::readMakerAnswer (config, body.bytes);
}

void UpdateChecker::handleAsyncUpdate()
{
    // The result is the thread's last act; once the thread is gone a new check can
    // start, so a callback that asks again is answered too.
    waitForThreadToExit (config.timeoutMs);

    Result result;
    {
        const std::scoped_lock guard (lock);
        result = lastResult;
    }

    if (auto* file = settingsFile (config))
    {
        const auto now = juce::String (juce::Time::currentTimeMillis());
        if (result.ok)
        {
            if (result.newer && result.version.isNotEmpty())
                file->setValue (config.lastSeenKey, result.version);
            else
                file->removeValue (config.lastSeenKey);
        }
        // A failed check that reached the maker's endpoint still counts as a check.
        if (result.ok || (config.productId.isNotEmpty() && result.answered))
        {
            file->setValue (config.lastCheckKey, now);
            file->saveIfNeeded();
        }
    }

    if (auto callback = std::exchange (onResult, nullptr))
        callback (result);
}
}
