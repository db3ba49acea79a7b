#include "panel/Look.h"
#include "panel/UiLook.h"

#include <gtest/gtest.h>

namespace
{
using vantor::ui::Look;

TEST (UiLook, DefaultMeasureCountsBytes)
{
    struct Case
    {
        const char* text;
        float size, tracking, width;
    };
    const Case cases[] {
        { "ABC", 10.0f, 0.0f, 18.0f },
        { "ABC", 10.0f, 0.06f, 19.8f },
        { "", 13.0f, 0.06f, 0.0f },
        { "\xc3\xa9", 10.0f, 0.0f, 12.0f }, // one character, two bytes
        { "A\xc2\xb7" "B", 10.0f, 0.0f, 24.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (Look::defaultMeasure (c.text, c.size, c.tracking), c.width, 1e-4) << c.text;
}

TEST (UiLook, DefaultAscentIsFourFifthsOfTheSize)
{
    EXPECT_FLOAT_EQ (Look::defaultAscent (13.0f), 10.4f);
}

TEST (UiLook, ProcessWideLookStartsWithTheDefaults)
{
    auto& look = vantor::ui::look();
    EXPECT_EQ (&look, &vantor::ui::look());
    EXPECT_NEAR (look.measure ("ABC", 10.0f, 0.06f), 19.8f, 1e-4);
    EXPECT_FLOAT_EQ (look.ascent (10.0f), 8.0f);
}

// Both looks carry the same eleven colours; the application look derives its two
// translucent violets from the violet.
TEST (Looks, ShareThePalette)
{
    const Look ui;
    const vantor::Look app;
    const std::pair<std::uint32_t, juce::Colour> colours[] {
        { ui.orange, app.orange },       { ui.violet, app.violet },   { ui.lilac, app.lilac },
        { ui.nearBlack, app.nearBlack }, { ui.dark, app.dark },       { ui.darkest, app.darkest },
        { ui.violet12, app.violet12 },   { ui.violet24, app.violet24 }, { ui.text, app.text },
        { ui.dimText, app.dimText },     { ui.dimmerText, app.dimmerText },
    };
    for (const auto& [word, colour] : colours)
        EXPECT_EQ (word, colour.getARGB());

    EXPECT_EQ (ui.orange, 0xffff8a3du);
    EXPECT_EQ (ui.dimmerText, 0xff6f6b86u);
    // round(0.12 x 255) = 31 and round(0.24 x 255) = 61 on the violet's RGB
    EXPECT_EQ (app.violet12.getARGB(), (31u << 24) | (ui.violet & 0xffffffu));
    EXPECT_EQ (app.violet24.getARGB(), (61u << 24) | (ui.violet & 0xffffffu));
}

TEST (Looks, ApplicationLookHooksDefaultToTheToolkitFontAndTrackedText)
{
    const vantor::Look app;
    EXPECT_FLOAT_EQ (app.font (17.0f).getHeight(), 17.0f);
    EXPECT_EQ (app.font (17.0f).getTypefaceName(), juce::Font (17.0f).getTypefaceName());
    ASSERT_TRUE (app.drawText && app.measure);
    EXPECT_FLOAT_EQ (app.measure ("", app.font (13.0f), 0.06f), 0.0f);
}
}
