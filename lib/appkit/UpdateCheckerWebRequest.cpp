#include "appkit/UpdateChecker.h"

namespace quorvane::appkit
{
namespace
{
bool isRedirect (int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The scheme of an absolute address in lower case, or empty when it has none.
juce::String schemeOf (const juce::String& address)
{
    const int colon = address.indexOfChar (':');
    if (colon <= 0)
        return {};
    const auto scheme = address.substring (0, colon);
    if (! juce::CharacterFunctions::isLetter (scheme[0])
        || ! scheme.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-."))
        return {};
    return scheme.toLowerCase();
}

// "scheme://authority" of an absolute address.
juce::String originOf (const juce::String& address)
{
    const int start = address.indexOf ("://") + 3;
    int end = address.length();
    for (const auto c : { '/', '?', '#' })
        if (const int i = address.indexOfChar (start, c); i >= 0)
            end = std::min (end, i);
    return address.substring (0, end);
}

// The address up to and including the last "/" of its path.
juce::String folderOf (const juce::String& address)
{
    const auto origin = originOf (address);
    const auto path = address.substring (origin.length()).upToFirstOccurrenceOf ("?", false, false).upToFirstOccurrenceOf ("#", false, false);
    return origin + (path.containsChar ('/') ? path.upToLastOccurrenceOf ("/", true, false) : juce::String ("/"));
}

bool isPrintableAscii (const juce::String& text)
{
    for (const auto byte : text.toStdString())
        if (byte <= 0x20 || byte >= 0x7F)
            return false;
    return true;
}
}

UpdateChecker::WebRequest::WebRequest (juce::String url, juce::String headerLines, int timeout)
    : headers (std::move (headerLines)), timeoutMs (timeout), address (std::move (url))
{
}

UpdateChecker::WebRequest::~WebRequest() = default;

juce::String UpdateChecker::WebRequest::redirectTarget (const juce::String& from, const juce::String& location)
{
    const auto to = location.trim();
    if (to.isEmpty() || ! isPrintableAscii (to))
        return {};

    juce::String target;
    if (to.startsWith ("//"))
        target = schemeOf (from) + ":" + to;
    else if (schemeOf (to).isNotEmpty())
        target = to;
    else if (to.startsWithChar ('/'))
        target = originOf (from) + to;
    else
        target = folderOf (from) + to;

    const auto scheme = schemeOf (target);
    const bool allowed = scheme == "https" || (scheme == "http" && schemeOf (from) == "http");
    return allowed ? target : juce::String();
}

juce::WebInputStream* UpdateChecker::WebRequest::open (const juce::String& target)
{
    // Redirects are followed here, not by the stream, so that each one can be checked.
    auto next = std::make_unique<juce::WebInputStream> (juce::URL::createWithoutParsing (target), false);
    next->withExtraHeaders (headers).withConnectionTimeout (timeoutMs).withNumRedirectsToFollow (0);
    const std::scoped_lock guard (streamLock);
    if (cancelled)
        return nullptr;
    stream = std::move (next);
    return stream.get();
}

bool UpdateChecker::WebRequest::connect()
{
    auto target = address;
    for (int redirects = 0;; ++redirects)
    {
        auto* s = open (target);
        if (s == nullptr)
            return false;
        // The framework's curl stream answers true for a refused connection too; only a
        // status line shows that a server was reached.
        if (! s->connect (nullptr) || s->getStatusCode() <= 0)
            return false;
        connected = true;
        if (! isRedirect (s->getStatusCode()) || redirects == maxRedirects)
            return true;
        // The framework's stream loses an answer's first header line; a Location there
        // is not seen, and the redirect then fails the check like a refused one.
        const auto next = redirectTarget (target, s->getResponseHeaders()["Location"]);
        if (next.isEmpty())
            return true; // the redirect itself is the answer, and it is not a usable one
        connected = false;
        target = next;
    }
}

int UpdateChecker::WebRequest::statusCode()
{
    return connected ? stream->getStatusCode() : 0;
}

int UpdateChecker::WebRequest::read (void* destination, int maxBytes)
{
    // Without a connection the stream would connect by itself on a read.
    if (cancelled || ! connected)
        return 0;
    const int count = stream->read (destination, maxBytes);
    if (count > 0)
        bytesRead += count;
    return count;
}

bool UpdateChecker::WebRequest::isComplete()
{
    if (cancelled || ! connected || stream->isError() || ! stream->isExhausted())
        return false;
    const auto length = stream->getTotalLength();
    const auto encoding = stream->getResponseHeaders()["Content-Encoding"].trim();
    // A decoded body's length differs from the transferred one the header gives.
    if (length < 0 || (encoding.isNotEmpty() && ! encoding.equalsIgnoreCase ("identity")))
        return true;
    return bytesRead >= length;
}

void UpdateChecker::WebRequest::cancel()
{
    cancelled.exchange (true);
    const std::scoped_lock guard (streamLock);
    if (stream != nullptr)
        stream->cancel();
}
}
