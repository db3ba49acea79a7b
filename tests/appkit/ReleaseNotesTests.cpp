#include "appkit/ReleaseNotes.h"

#include "toml/Utf8.h"

#include <gtest/gtest.h>

#include <string>

using namespace quorvane::appkit;

namespace
{
std::string utf8 (std::uint32_t cp)
{
    std::string s;
    quorvane::appendUtf8 (s, cp);
    return s;
}
}

TEST (ReleaseNotes, DropsInvisibleAndReorderingCharacters)
{
    const std::uint32_t dropped[] = { 0x00, 0x01, 0x08, 0x0B, 0x0C, 0x1F, 0x7F, 0x80, 0x9F, 0x061C, 0x200B, 0x200E,
                                      0x200F, 0x2028, 0x202A, 0x202E, 0x2066, 0x2069, 0xFEFF, 0xE0000, 0xE0041, 0xE007F };
    for (const auto cp : dropped)
    {
        SCOPED_TRACE (cp);
        EXPECT_EQ (cleanNotes ("a" + utf8 (cp) + "b"), "ab");
    }
    // Their neighbours stay.
    const std::uint32_t kept[] = { 0xA0, 0x061B, 0x200A, 0x200D, 0x2027, 0x202F, 0x2065, 0x206A, 0xFEFE, 0xDFFFF, 0xE0080, 0x1F3B8 };
    for (const auto cp : kept)
    {
        SCOPED_TRACE (cp);
        EXPECT_EQ (cleanNotes ("a" + utf8 (cp) + "b"), "a" + utf8 (cp) + "b");
    }
}

TEST (ReleaseNotes, SpacesLineFeedsAndTrimming)
{
    const struct
    {
        std::string in;
        std::string out;
    } cases[] = {
        { "Fixes\tand\r\nmore", "Fixes and \nmore" },
        { " \n\t\r Notes \r\n\t ", "Notes" },
        { "\n\nline one\n\nline two\n", "line one\n\nline two" },
        { "\xE2\x80\x8B Notes \xE2\x80\x8B", "Notes" },
        { "", "" },
        { " \n\t\r", "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::PrintToString (c.in));
        EXPECT_EQ (cleanNotes (c.in), c.out);
    }
}

TEST (ReleaseNotes, KeepsAtMostAThousandCodePointsUpToTheFirstMalformedByte)
{
    EXPECT_EQ (cleanNotes (std::string (5000, 'x')), std::string (1000, 'x'));

    std::string wide;
    for (int i = 0; i < 1200; ++i)
        wide += "\xC3\xA9";
    const auto cut = cleanNotes (wide);
    EXPECT_EQ (cut.size(), 2000u);
    EXPECT_TRUE (quorvane::toml::isWellFormedUtf8 (cut));

    // Dropped characters count among the thousand.
    EXPECT_EQ (cleanNotes (std::string (999, '\x01') + "abc"), "a");

    EXPECT_EQ (cleanNotes ("good \xC3\xA9 \xC3 more"), "good \xC3\xA9");
    EXPECT_EQ (cleanNotes ("ok \xED\xA0\x80 never"), "ok");
    EXPECT_EQ (cleanNotes ("\xFF" "all"), "");
}
