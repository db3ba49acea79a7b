#pragma once

#include "appkit/Version.h"

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace quorvane::appkit
{
// Asks, on request, whether a newer release of the application exists, and remembers
// the answer in the settings file. One check at a time runs on the checker's own
// thread; its result comes back on the message thread. Two kinds of source: the
// maker's own endpoint (a small flat JSON answer, read strictly) or a GitHub
// repository's releases. Whether a release is newer is decided here, by its version.
class UpdateChecker : private juce::Thread, private juce::AsyncUpdater
{
public:
    struct Result
    {
        bool ok = false;      // a usable answer was read
        bool newer = false;   // the release is newer than the running version
        juce::String version; // the release's version, without a leading "v"
        juce::String url;     // where to get it
        juce::String notes;   // release notes or title, fit to show
        bool answered = false; // the server was reached
    };

    // One HTTP GET, owned by the check while it runs. Every call but cancel comes from
    // the check's thread; cancel may come from any thread, at any time.
    class Request
    {
    public:
        virtual ~Request() = default;
        // True when the server answered with a status line.
        virtual bool connect() = 0;
        virtual int statusCode() = 0;
        // Up to maxBytes of the body; 0 or less when nothing more comes.
        virtual int read (void* destination, int maxBytes) = 0;
        // True when the whole body has arrived.
        virtual bool isComplete() = 0;
        // Ends the request; a blocked connect or read returns soon after.
        virtual void cancel() = 0;
    };

    // The built-in request, over the framework's web stream.
    class WebRequest final : public Request
    {
    public:
        static constexpr int maxRedirects = 3;

        // headers: header lines joined by CR LF.
        WebRequest (juce::String url, juce::String headers, int timeoutMs);
        ~WebRequest() override;

        bool connect() override;
        int statusCode() override;
        int read (void* destination, int maxBytes) override;
        bool isComplete() override;
        void cancel() override;

        // Where a redirect from the address `from` with the given Location leads, or
        // empty when it may not be followed: only http and https addresses, and never
        // from https to anything else.
        static juce::String redirectTarget (const juce::String& from, const juce::String& location);

    private:
        juce::WebInputStream* open (const juce::String& address);

        const juce::String headers;
        const int timeoutMs;
        juce::String address;
        std::atomic<bool> cancelled { false };
        std::mutex streamLock; // guards replacing `stream` against cancel
        std::unique_ptr<juce::WebInputStream> stream;
        bool connected = false;
        juce::int64 bytesRead = 0;
    };

    // Replaces the built-in web request (tests, other transports); arguments: the URL,
    // the header lines joined by CR LF and the connection timeout in milliseconds.
    using RequestFactory = std::function<std::unique_ptr<Request> (const juce::String& url, const juce::String& headers, int timeoutMs)>;

    struct Config
    {
        juce::String repo;      // GitHub mode: "owner/name"
        juce::String tagPrefix; // GitHub mode: when set, only tags that begin with it count
        juce::String slug;      // names the thread and the User-Agent
        juce::String version;   // the running version
        std::function<juce::PropertiesFile*()> settings; // where results are remembered; may return null
        juce::String lastSeenKey;  // the newest release seen
        juce::String lastCheckKey; // the time of the last check (milliseconds since 1970)
        juce::String autoCheckKey; // the version panel's automatic-check switch; not read here
        juce::int64 intervalMs = 86'400'000;
        int timeoutMs = 5000;    // connection timeout, held to 1000..30000
        juce::String productId;  // maker mode when not empty: the endpoint's product identifier
        juce::String site;       // maker mode: "https://" + host, the endpoint's base and the only host release links may name
        juce::String page;       // the product's page: the release link when the answer gives none
        RequestFactory requestFactory; // empty: the built-in web request
        juce::String githubApiHost = "api.github.com";
        juce::String githubWebHost = "github.com"; // the only host GitHub release links may name
    };

    // Reloads the settings file when the provider yields one, and forgets a remembered
    // release that is not newer than the running version. Starts nothing.
    explicit UpdateChecker (Config);
    // Cancels a running check and waits for its thread, at most timeoutMs + 3 s.
    ~UpdateChecker() override;

    // Starts a check unless one is running or its result is still on its way; either way
    // `callback` replaces the one given before and is called once, on the message
    // thread, with the result. Called at once with a failed result when no thread can be
    // started. Message thread only.
    void check (std::function<void (const Result&)> callback);

    const Config& getConfig() const noexcept { return config; }

private:
    void run() override;
    void handleAsyncUpdate() override;
    Result performCheck();

    Config config;
    std::function<void (const Result&)> onResult;
    Result lastResult;
    std::mutex lock; // guards lastResult and inFlight
    Request* inFlight = nullptr;
};

// The host that checks ask: in maker mode the host of a well-formed `site` (empty
// when it is not "https://" followed by a plain lower-case host name), else GitHub's
// web host.
juce::String releaseHost (const UpdateChecker::Config&);
}
