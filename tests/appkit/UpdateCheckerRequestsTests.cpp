#include "appkit/UpdateCheckerRequests.h"

#include "UpdateCheckerFixtures.h"

#include <gtest/gtest.h>

using namespace quorvane::appkit;
using namespace testing_support;

TEST (UpdateCheckerRequests, MakerEndpointWithNormalisedVersion)
{
    auto config = makerConfig();
    const auto request = updatecheck::requestFor (config);
    ASSERT_TRUE (request.has_value());
    EXPECT_EQ (request->url, "https://tallowmere.example/api/latest?product=tallowmere-bass-loftwright&v=0.6.2");
    EXPECT_EQ (request->headers, "User-Agent: bass-loftwright-UpdateChecker\r\nAccept: application/json");

    const struct
    {
        const char* version;
        const char* sent;
    } versions[] = { { "v0.06.2", "0.6.2" }, { "V1.0.10", "1.0.10" }, { "1.2", "1.2.0" }, { "0.6.2-dirty", "0.6.2" },
                     { "0.6.2-beta", "0.6.2" }, { "1234567.0.0", "0.0.0" }, { "", "0.0.0" } };
    for (const auto& v : versions)
    {
        SCOPED_TRACE (v.version);
        config.version = v.version;
        EXPECT_TRUE (updatecheck::requestFor (config)->url.endsWith (juce::String ("&v=") + v.sent));
    }

    config.slug = "bass loftwright ";
    EXPECT_TRUE (updatecheck::requestFor (config)->headers.startsWith ("User-Agent: bassloftwright-UpdateChecker\r\n"));
}

TEST (UpdateCheckerRequests, GitHubLatestOrReleaseList)
{
    const juce::String headers = "User-Agent: bass-loftwright-UpdateChecker\r\n"
                                 "Accept: application/vnd.github+json\r\n"
                                 "X-GitHub-Api-Version: 2022-11-28";
    const auto latest = updatecheck::requestFor (gitHubConfig());
    ASSERT_TRUE (latest.has_value());
    EXPECT_EQ (latest->url, "https://api.github.com/repos/tallowmere/loftwright/releases/latest");
    EXPECT_EQ (latest->headers, headers);

    const auto list = updatecheck::requestFor (gitHubConfig ("bass-"));
    ASSERT_TRUE (list.has_value());
    EXPECT_EQ (list->url, "https://api.github.com/repos/tallowmere/loftwright/releases?per_page=20");
    EXPECT_EQ (list->headers, headers);
}

TEST (UpdateCheckerRequests, MakerModeNeedsAPlainProductIdAndSite)
{
    const struct
    {
        juce::String productId;
        juce::String site;
        bool sent;
    } cases[] = {
        { "tallowmere-bass-loftwright", "https://tallowmere.example", true },
        { "a", "https://tallowmere.example", true },
        { "0-9", "https://tallowmere.example", true },
        { juce::String::repeatedString ("a", 64), "https://tallowmere.example", true },
        { juce::String::repeatedString ("a", 65), "https://tallowmere.example", false },
        { "Tallowmere-bass-loftwright", "https://tallowmere.example", false },
        { "-bass", "https://tallowmere.example", false },
        { "bass_loftwright", "https://tallowmere.example", false },
        { "bass loftwright", "https://tallowmere.example", false },
        { "bass&v=9", "https://tallowmere.example", false },
        { juce::String::fromUTF8 ("b\xC3\xA4ss"), "https://tallowmere.example", false },
        { "tallowmere-bass-loftwright", "http://tallowmere.example", false },
        { "tallowmere-bass-loftwright", "https://tallowmere.example/", false },
        { "tallowmere-bass-loftwright", "https://Tallowmere.example", false },
        { "tallowmere-bass-loftwright", "", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.productId + " " + c.site);
        auto config = makerConfig();
        config.productId = c.productId;
        config.site = c.site;
        EXPECT_EQ (updatecheck::requestFor (config).has_value(), c.sent);
    }
}

TEST (UpdateCheckerRequests, ReleaseHostIsTheSiteHostOrGitHub)
{
    auto config = makerConfig();
    EXPECT_EQ (releaseHost (config), "tallowmere.example");
    config.site = "https://tallowmere.example@evil.example";
    EXPECT_EQ (releaseHost (config), "");
    EXPECT_EQ (releaseHost (gitHubConfig()), "github.com");
}
