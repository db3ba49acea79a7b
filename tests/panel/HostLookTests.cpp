#include "panel/CabPickerDrawing.h"
#include "panel/Look.h"
#include "panel/UiLook.h"

#include <gtest/gtest.h>

namespace
{
class HostLook : public ::testing::Test
{
protected:
    void TearDown() override
    {
        vantor::look() = savedApp;
        vantor::ui::look() = savedUi;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    const vantor::Look savedApp = vantor::look();
    const vantor::ui::Look savedUi = vantor::ui::look();
};

TEST_F (HostLook, CopiesTheElevenColours)
{
    auto& app = vantor::look();
    juce::Colour* appColours[] { &app.orange, &app.violet, &app.lilac, &app.nearBlack, &app.dark, &app.darkest,
                                 &app.violet12, &app.violet24, &app.text, &app.dimText, &app.dimmerText };
    for (std::uint32_t i = 0; i < std::size (appColours); ++i)
        *appColours[i] = juce::Colour (0x10203040u + i * 0x01010101u);

    vantor::CabPickerDrawing::useHostLook();

    const auto& ui = vantor::ui::look();
    const std::uint32_t uiColours[] { ui.orange, ui.violet, ui.lilac, ui.nearBlack, ui.dark, ui.darkest,
                                      ui.violet12, ui.violet24, ui.text, ui.dimText, ui.dimmerText };
    for (std::uint32_t i = 0; i < std::size (uiColours); ++i)
        EXPECT_EQ (uiColours[i], 0x10203040u + i * 0x01010101u) << "colour " << i;
}

// The drawing look then measures with the application's font, read at each call, so
// a font installed later (the embedded typeface) is used.
TEST_F (HostLook, MeasuresWithTheApplicationFont)
{
    vantor::CabPickerDrawing::useHostLook();
    auto& app = vantor::look();
    app.font = [] (float h) { return juce::Font (h * 1.5f, juce::Font::bold); };

    const auto& ui = vantor::ui::look();
    const char* text = "GR\xc3\x96\xc3\x9f" "E 4x10";
    EXPECT_FLOAT_EQ (ui.measure (text, 13, 0.06f),
                     app.measure (juce::String (juce::CharPointer_UTF8 (text)), app.font (13), 0.06f));
    EXPECT_GT (ui.measure (text, 13, 0.06f), 0.0f);
    EXPECT_FLOAT_EQ (ui.ascent (24), juce::Font (36, juce::Font::bold).getAscent());

    app.measure = [] (const juce::String& s, const juce::Font& f, float t) { return (float) s.length() * f.getHeight() + t; };
    EXPECT_FLOAT_EQ (ui.measure (text, 10, 0.5f), 10 * 15 + 0.5f); // ten characters, twelve bytes
}
}
