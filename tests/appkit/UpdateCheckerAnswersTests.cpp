#include "appkit/UpdateCheckerAnswers.h"

#include "UpdateCheckerFixtures.h"

#include <gtest/gtest.h>

#include <string>

using namespace quorvane::appkit;
using namespace testing_support;
using updatecheck::readGitHubAnswer;
using updatecheck::readMakerAnswer;

namespace
{
// A maker answer with the given latest version, url and notes members (each written
// as raw JSON; empty leaves the member out) and any extra members.
std::string makerAnswer (const std::string& latest, const std::string& url = "", const std::string& notes = "", const std::string& extra = "")
{
    std::string text = "{\"schema\":1,\"latest\":" + latest + ",\"outdated\":true";
    if (! url.empty())
        text += ",\"url\":" + url;
    if (! notes.empty())
        text += ",\"notes\":" + notes;
    return text + extra + "}";
}

std::string quoted (const std::string& s)
{
    return "\"" + s + "\"";
}

void expectUnusable (const UpdateChecker::Result& r)
{
    EXPECT_FALSE (r.ok);
    EXPECT_FALSE (r.newer);
    EXPECT_TRUE (r.version.isEmpty());
    EXPECT_TRUE (r.url.isEmpty());
    EXPECT_TRUE (r.notes.isEmpty());
    EXPECT_TRUE (r.answered);
}
}

TEST (UpdateCheckerMakerAnswer, UsableAnswer)
{
    const auto config = makerConfig();
    const auto good = readMakerAnswer (config, " \r\n\t" + makerAnswer ("\"1.0.10\"", quoted ("https://tallowmere.example/r/1.0.10"), quoted ("Fixes the \\\"knock\\\"."),
                                                                       ",\"size\":9007199254740991,\"channel\":\"stable\"") + "\n");
    EXPECT_TRUE (good.ok);
    EXPECT_TRUE (good.answered);
    EXPECT_TRUE (good.newer);
    EXPECT_EQ (good.version, "1.0.10");
    EXPECT_EQ (good.url, "https://tallowmere.example/r/1.0.10");
    EXPECT_EQ (good.notes, "Fixes the \"knock\".");

    const auto same = readMakerAnswer (config, makerAnswer ("\"0.6.2\"", "", "null"));
    EXPECT_TRUE (same.ok);
    EXPECT_FALSE (same.newer);
    EXPECT_EQ (same.url, config.page);
    EXPECT_EQ (same.notes, "");

    const auto older = readMakerAnswer (config, makerAnswer ("\"0.5.9\""));
    EXPECT_TRUE (older.ok);
    EXPECT_FALSE (older.newer);
}

TEST (UpdateCheckerMakerAnswer, UnusableAnswers)
{
    const std::string cases[] = {
        "{\"schema\":1.0,\"latest\":\"1.0.0\",\"outdated\":true}",
        "{\"schema\":\"1\",\"latest\":\"1.0.0\",\"outdated\":true}",
        "{\"schema\":2,\"latest\":\"1.0.0\",\"outdated\":true}",
        "{\"schema\":true,\"latest\":\"1.0.0\",\"outdated\":true}",
        "{\"latest\":\"1.0.0\",\"outdated\":true}",
        makerAnswer ("\"v1.2.3\""),
        makerAnswer ("\"1.02.3\""),
        makerAnswer ("\"0.0.0\""),
        makerAnswer ("\"1.2\""),
        makerAnswer ("\" 1.2.3\""),
        makerAnswer ("\"1.2.3-beta\""),
        makerAnswer ("123"),
        makerAnswer ("null"),
        "{\"schema\":1,\"outdated\":true}",
        "{\"schema\":1,\"latest\":\"1.0.0\"}",
        "{\"schema\":1,\"latest\":\"1.0.0\",\"outdated\":\"true\"}",
        "{\"schema\":1,\"latest\":\"1.0.0\",\"outdated\":1}",
        makerAnswer ("\"1.0.0\"", "", "5"),
        makerAnswer ("\"1.0.0\"", "", "false"),
        makerAnswer ("\"1.0.0\"", "", "", ",\"latest\":\"2.0.0\""),
        makerAnswer ("\"1.0.0\"", "", "", ",\"nested\":{\"a\":1}"),
        makerAnswer ("\"1.0.0\"", "", "", ",\"list\":[]"),
        makerAnswer ("\"1.0.0\"", "", "", ",\"size\":9007199254740992"),
        makerAnswer ("\"1.0.0\"") + " trailing",
        makerAnswer ("\"1.0.0\"") + "{}",
        std::string (makerAnswer ("\"1.0.0\"") + '\0'),
        "x" + makerAnswer ("\"1.0.0\""),
        "[" + makerAnswer ("\"1.0.0\"") + "]",
    };
    for (const auto& body : cases)
    {
        SCOPED_TRACE (testing::PrintToString (body));
        expectUnusable (readMakerAnswer (makerConfig(), body));
    }

    // A 33rd member: the 3 required ones and 29 more are fine, 30 more are not.
    std::string extra;
    for (int i = 0; i < 28; ++i)
        extra += ",\"m" + std::to_string (i) + "\":" + std::to_string (i);
    EXPECT_TRUE (readMakerAnswer (makerConfig(), makerAnswer ("\"1.0.0\"", "", "", extra + ",\"last\":0")).ok);
    expectUnusable (readMakerAnswer (makerConfig(), makerAnswer ("\"1.0.0\"", "", "", extra + ",\"last\":0,\"more\":0")));
}

TEST (UpdateCheckerMakerAnswer, OnlyLinksOnTheSiteAreTaken)
{
    const struct
    {
        std::string url; // raw JSON
        const char* expected;
    } cases[] = {
        { quoted ("https://tallowmere.example/quorvane/bass-loftwright/1.0.10"), "https://tallowmere.example/quorvane/bass-loftwright/1.0.10" },
        { quoted ("https://TALLOWMERE.Example/news"), "https://TALLOWMERE.Example/news" },
        { quoted ("https://tallowmere.example"), "https://tallowmere.example" },
        { quoted ("https://tallowmere.example@evil.example/"), "https://tallowmere.example/quorvane/bass-loftwright" },
        { quoted ("https://tallowmere.example.evil.example/"), "https://tallowmere.example/quorvane/bass-loftwright" },
        { quoted ("https://tallowmere.examples/"), "https://tallowmere.example/quorvane/bass-loftwright" },
        { quoted ("http://tallowmere.example/"), "https://tallowmere.example/quorvane/bass-loftwright" },
        { quoted ("https://evil.example/"), "https://tallowmere.example/quorvane/bass-loftwright" },
        { quoted (""), "https://tallowmere.example/quorvane/bass-loftwright" },
        { "null", "https://tallowmere.example/quorvane/bass-loftwright" },
        { "42", "https://tallowmere.example/quorvane/bass-loftwright" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.url);
        const auto r = readMakerAnswer (makerConfig(), makerAnswer ("\"1.0.10\"", c.url));
        EXPECT_TRUE (r.ok);
        EXPECT_EQ (r.url, c.expected);
    }

    auto noPage = makerConfig();
    noPage.page = {};
    EXPECT_EQ (readMakerAnswer (noPage, makerAnswer ("\"1.0.10\"", quoted ("https://evil.example/"))).url, "https://tallowmere.example");
}

TEST (UpdateCheckerMakerAnswer, NotesAreCleaned)
{
    // U+202E (right-to-left override) written raw, U+200B (zero-width space) escaped.
    const auto r = readMakerAnswer (makerConfig(), makerAnswer ("\"1.0.10\"", "", quoted ("  Safer \xE2\x80\xAE" "exe.txt\\u200b now\\t!\\n ")));
    EXPECT_EQ (r.notes, "Safer exe.txt now !");

    const auto longNotes = readMakerAnswer (makerConfig(), makerAnswer ("\"1.0.10\"", "", quoted (std::string (5000, 'n'))));
    EXPECT_EQ (longNotes.notes, juce::String::repeatedString ("n", 1000));
}

namespace
{
std::string release (const std::string& tag, const std::string& more = "")
{
    return "{\"tag_name\":" + quoted (tag) + ",\"html_url\":\"https://github.com/tallowmere/loftwright/releases/tag/" + tag
           + "\",\"name\":\"Release " + tag + "\"" + more + "}";
}
}

TEST (UpdateCheckerGitHubAnswer, LatestRelease)
{
    const auto r = readGitHubAnswer (gitHubConfig(), release ("v1.2.3", ",\"assets\":[{\"uploader\":{\"login\":\"x\"}}]"));
    EXPECT_TRUE (r.ok);
    EXPECT_TRUE (r.answered);
    EXPECT_TRUE (r.newer);
    EXPECT_EQ (r.version, "1.2.3");
    EXPECT_EQ (r.url, "https://github.com/tallowmere/loftwright/releases/tag/v1.2.3");
    EXPECT_EQ (r.notes, "Release v1.2.3");

    const struct
    {
        const char* tag;
        const char* version;
        bool newer;
    } tags[] = { { "V2.0.0", "2.0.0", true }, { " 0.6.3\n", "0.6.3", true }, { "0.6.2", "0.6.2", false }, { "v0.0.0", "0.0.0", false } };
    for (const auto& t : tags)
    {
        SCOPED_TRACE (t.tag);
        const auto found = readGitHubAnswer (gitHubConfig(), "{\"tag_name\":" + quoted (t.tag) + "}");
        EXPECT_TRUE (found.ok);
        EXPECT_EQ (found.version, t.version);
        EXPECT_EQ (found.newer, t.newer);
        EXPECT_EQ (found.url, "https://github.com/tallowmere/loftwright/releases/latest");
        EXPECT_EQ (found.notes, "");
    }

    // The body ends at a zero byte; what follows it is not looked at.
    EXPECT_TRUE (readGitHubAnswer (gitHubConfig(), std::string (release ("1.0.0") + '\0' + "\xFF garbage")).ok);
}

TEST (UpdateCheckerGitHubAnswer, UnusableAnswers)
{
    const std::string cases[] = {
        "",
        "not json",
        "[" + release ("1.0.0") + "]",
        "{\"tag_name\":\"1.0\"}",
        "{\"tag_name\":\"release-1.0.0\"}",
        "{\"tag_name\":\"vv1.0.0\"}",
        "{\"name\":\"no tag\"}",
        "{\"tag_name\":\"1.0.0\",\"name\":\"caf\xC3\"}",
        "{\"tag_name\":\"1.0.0\",\"name\":\"\xED\xA0\x80\"}",
        "{\"tag_name\":\"1.0.0\",\"name\":\"\xC0\xAF\"}",
        "{\"tag_name\":\"1.0.0\",\"name\":\"\xF4\x90\x80\x80\"}",
    };
    for (const auto& body : cases)
    {
        SCOPED_TRACE (testing::PrintToString (body));
        expectUnusable (readGitHubAnswer (gitHubConfig(), body));
    }
}

// A deeply nested answer once overflowed the stack of the framework's JSON parser.
TEST (UpdateCheckerGitHubAnswer, DeepNestingIsRefusedUnread)
{
    expectUnusable (readGitHubAnswer (gitHubConfig(), std::string (500000, '[')));
    expectUnusable (readGitHubAnswer (gitHubConfig(), "{\"tag_name\":\"1.0.0\",\"x\":" + std::string (200000, '[') + std::string (200000, ']') + "}"));

    const auto nested = [] (int depth) { return "{\"tag_name\":\"1.0.0\",\"x\":" + std::string (depth - 1, '[') + std::string (depth - 1, ']') + "}"; };
    EXPECT_TRUE (readGitHubAnswer (gitHubConfig(), nested (updatecheck::maxGitHubNesting)).ok);
    expectUnusable (readGitHubAnswer (gitHubConfig(), nested (updatecheck::maxGitHubNesting + 1)));
    // Brackets inside strings do not count.
    EXPECT_TRUE (readGitHubAnswer (gitHubConfig(), "{\"tag_name\":\"1.0.0\",\"name\":\"" + std::string (1000, '[') + "\\\"[\"}").ok);
    // The framework's parser reads no string where a count of double-quoted strings
    // would see one: a string in single quotes, or a quote taken as a digit after "-".
    expectUnusable (readGitHubAnswer (gitHubConfig(), "['\"'," + std::string (500000, '[')));
    expectUnusable (readGitHubAnswer (gitHubConfig(), "[-\"," + std::string (500000, '[')));
}

TEST (UpdateCheckerGitHubAnswer, ReleaseLinksOnlyOnGitHub)
{
    const struct
    {
        const char* link;
        bool kept;
    } cases[] = {
        { "https://github.com/tallowmere/loftwright/releases/tag/v1.2.3", true },
        { "https://GitHub.com/tallowmere/loftwright", true },
        { "http://github.com/tallowmere/loftwright/releases/tag/v1.2.3", false },
        { "https://github.com.evil.example/x", false },
        { "https://github.com@evil.example/x", false },
        { "https://evil.example/github.com/", false },
        { "file:///etc/passwd", false },
        { "", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.link);
        const auto r = readGitHubAnswer (gitHubConfig(), "{\"tag_name\":\"v1.2.3\",\"html_url\":" + quoted (c.link) + "}");
        EXPECT_TRUE (r.ok);
        EXPECT_EQ (r.url, c.kept ? juce::String (c.link) : juce::String ("https://github.com/tallowmere/loftwright/releases/latest"));
    }
    const auto listed = readGitHubAnswer (gitHubConfig ("bass-"), "[{\"tag_name\":\"bass-1.0.0\",\"html_url\":\"https://evil.example/\"}]");
    EXPECT_EQ (listed.url, "https://github.com/tallowmere/loftwright/releases");
}

TEST (UpdateCheckerGitHubAnswer, NewestPublishedReleaseWithThePrefix)
{
    const std::string list = "["
        + release ("bass-1.0.0") + ","
        + release ("bass-3.0.0", ",\"draft\":true") + ","
        + release ("bass-2.5.0", ",\"prerelease\":true") + ","
        + release ("amp-9.0.0") + ","
        + release ("bass-") + ","
        + release ("bass-0.0.0") + ","
        + release ("bass-1.x") + ","
        + release ("bass-v1.4.0") + ","
        + release ("bass-1.4.0", ",\"draft\":false,\"prerelease\":false") + ","
        + release ("Bass-2.0.0") + ","
        + release ("  bass-1.3.9  ") + ","
        + "7,\"text\",null"
        + "]";
    const auto r = readGitHubAnswer (gitHubConfig ("bass-"), list);
    EXPECT_TRUE (r.ok);
    EXPECT_EQ (r.version, "1.4.0");
    EXPECT_EQ (r.url, "https://github.com/tallowmere/loftwright/releases/tag/bass-v1.4.0");
    EXPECT_TRUE (r.newer);

    expectUnusable (readGitHubAnswer (gitHubConfig ("bass-"), "[" + release ("bass-1.0.0", ",\"draft\":true") + "," + release ("amp-1.0.0") + "]"));
    expectUnusable (readGitHubAnswer (gitHubConfig ("bass-"), "[]"));
    expectUnusable (readGitHubAnswer (gitHubConfig ("bass-"), release ("bass-1.0.0")));
}
