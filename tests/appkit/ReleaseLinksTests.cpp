#include "appkit/ReleaseLinks.h"

#include <gtest/gtest.h>

#include <string>

using namespace quorvane::appkit;

TEST (ReleaseLinks, OriginHostIsAPlainLowerCaseHost)
{
    const std::string longest = "https://" + std::string (249, 'a') + ".com";
    const struct
    {
        std::string origin;
        std::string host;
    } cases[] = {
        { "https://tallowmere.example", "tallowmere.example" },
        { "https://a", "a" },
        { "https://x-1.example", "x-1.example" },
        { longest, longest.substr (8) },
        { "https://" + std::string (254, 'a'), "" },
        { "https://", "" },
        { "http://tallowmere.example", "" },
        { "HTTPS://tallowmere.example", "" },
        { "https://Tallowmere.example", "" },
        { "https://tallowmere.example/", "" },
        { "https://tallowmere.example:443", "" },
        { "https://user@tallowmere.example", "" },
        { "https://-tallowmere.example", "" },
        { "https://.tallowmere.example", "" },
        { "https://tallowmere.example.", "" },
        { "https://tallow_mere.example", "" },
        { " https://tallowmere.example", "" },
        { "", "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.origin);
        EXPECT_EQ (originHost (c.origin), c.host);
    }
}

TEST (ReleaseLinks, LinksMustStayOnTheOrigin)
{
    const std::string site = "https://tallowmere.example";
    const struct
    {
        std::string link;
        bool accepted;
    } cases[] = {
        { "https://tallowmere.example", true },
        { "https://tallowmere.example/quorvane/bass-loftwright", true },
        { "https://TallowMere.EXAMPLE/Release?v=1.0.10#notes", true },
        { "https://tallowmere.example?x=1", true },
        { "https://tallowmere.example#top", true },
        { "https://tallowmere.example/a%20b+c,d=e&f~g_h@i:j", true },
        { "https://tallowmere.example/" + std::string (2048 - 27, 'a'), true },
        { "https://tallowmere.example/" + std::string (2048 - 26, 'a'), false },
        { "https://tallowmere.example@evil.example/", false },
        { "https://tallowmere.examplex/", false },
        { "https://tallowmere.example.evil.example/", false },
        { "https://tallowmere.example:8443/", false },
        { "https://tallowmere.exampl", false },
        { "http://tallowmere.example/", false },
        { "HTTPS://tallowmere.example/", false },
        { "javascript:alert(1)", false },
        { "https://tallowmere.example/a b", false },
        { "https://tallowmere.example/\"x\"", false },
        { "https://tallowmere.example/<x>", false },
        { "https://tallowmere.example/caf\xC3\xA9", false },
        { "https://tallowmere.example/\\evil", false },
        { "", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.link.substr (0, 80));
        EXPECT_EQ (isLinkOnOrigin (c.link, site), c.accepted);
    }
    // An origin that is not a plain https host accepts nothing.
    EXPECT_FALSE (isLinkOnOrigin ("http://tallowmere.example/", "http://tallowmere.example"));
    EXPECT_FALSE (isLinkOnOrigin ("https://tallowmere.example/", "https://tallowmere.example/"));
}
