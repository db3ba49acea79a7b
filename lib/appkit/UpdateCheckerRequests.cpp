#include "appkit/UpdateCheckerRequests.h"

#include "appkit/ReleaseLinks.h"

namespace quorvane::appkit
{
juce::String releaseHost (const UpdateChecker::Config& config)
{
    if (config.productId.isEmpty())
        return config.githubWebHost;
    const auto site = config.site.toStdString();
    const auto host = originHost (site);
    return juce::String::fromUTF8 (host.data(), (int) host.size());
}
}

namespace quorvane::appkit::updatecheck
{
namespace
{
// The running version as the endpoint receives it: the three numbers it begins with,
// so a build named "0.6.2-dirty" is asked about as 0.6.2.
juce::String normalisedVersion (const juce::String& version)
{
    const auto numbers = parseVersion (version.toStdString());
    return juce::String (numbers[0]) + "." + juce::String (numbers[1]) + "." + juce::String (numbers[2]);
}
}

bool isProductId (const juce::String& id)
{
    return id.length() >= 1 && id.length() <= 64 && ! id.startsWithChar ('-')
        && id.containsOnly ("abcdefghijklmnopqrstuvwxyz0123456789-");
}

std::optional<RequestText> requestFor (const UpdateChecker::Config& config)
{
    const juce::String userAgent = "User-Agent: " + config.slug.removeCharacters (" ") + "-UpdateChecker";
    if (config.productId.isNotEmpty())
    {
        if (! isProductId (config.productId) || releaseHost (config).isEmpty())
            return std::nullopt;
        return RequestText {
            config.site + "/api/latest?product=" + config.productId + "&v=" + normalisedVersion (config.version),
            userAgent + "\r\nAccept: application/json",
        };
    }

    const auto releases = config.tagPrefix.isEmpty() ? "/releases/latest" : "/releases?per_page=20";
    return RequestText {
        "https://" + config.githubApiHost + "/repos/" + config.repo + releases,
        userAgent + "\r\nAccept: application/vnd.github+json\r\nX-GitHub-Api-Version: 2022-11-28",
    };
}
}
