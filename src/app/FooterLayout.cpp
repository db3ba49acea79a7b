/*
 * Computes where the footer's controls sit and how its monitor pills behave, from plain arguments
 * and measured text. The left group has fixed positions, the caption and pills follow one another
 * by text width, and the audio button is set from the right edge. Nothing is stored between calls,
 * so equal inputs and an unchanged look give equal rectangles.
 */
#include "app/FooterLayout.h"

#include "panel/Look.h"

#include <algorithm>
#include <cmath>

namespace vantor::app
{
namespace
{
// Measured widths round to the nearest integer, halves to even.
int measured (const juce::String& text, float tracking)
{
    return (int) std::nearbyint (look().measure (text, footerFont(), tracking));
}

}

juce::Font footerFont()
{
    return look().font (13.0f);
}

juce::Rectangle<int> bypassLabelBounds (int captionX, int rowTop, int rowHeight)
{
    return { captionX, rowTop, std::max (0, measured ("BYPASS", 0.08f) + 4), rowHeight };
}

juce::Rectangle<int> monitorPillBounds (int i, int captionRight, int rowTop, int rowHeight)
{
    // Each step is the pill's text plus 26: its own width of text plus 22, and a gap of 4. With
    // the caption ending at 540 and "A" and "B" both 8 wide, the pills start at 548, 582 and 616.
    int x = captionRight + 8;
    for (int j = 0; j < i; ++j)
        x += measured (monitorPillLabels[(size_t) j], 0.06f) + 26;
    return { x, rowTop, std::max (0, measured (monitorPillLabels[(size_t) i], 0.06f) + 22), rowHeight };
}

FooterLayout::FooterLayout (int width, int height, bool samplePlayer, bool withInputBox)
{
    const int s = std::min (height, 34);
    // Leaves 5 pixels above and below the row: at height 400 the strip starts at 366, the row at
    // 371 with height 24. In a strip of 10 rows or fewer the row height is 0.
    const int y0 = height - s + 5;
    const int r = std::max (0, s - 10);
    strip = { 0, height - s, width, s };

    if (samplePlayer)
    {
        open = { 8, y0, 70, r };
        play = { 86, y0, 70, r };
    }
    // Each pair of x values here and below (164 and 8, 368 and 212, 480 and 324) differs by 156,
    // the room of the open and play buttons; they have to move together.
    const int sourceX = samplePlayer ? 164 : 8;
    sourceBox = { sourceX, y0, withInputBox ? 197 : 299, r };
    // Keeps its full width beside an input box and so covers inputHit; a caller has to test
    // inputHit first.
    sourceHit = { sourceX, y0, 300, r };
    if (withInputBox)
    {
        const int inputX = samplePlayer ? 368 : 212;
        inputBox = { inputX, y0, 95, r };
        inputHit = { inputX, y0, 96, r };
    }

    caption = bypassLabelBounds (samplePlayer ? 480 : 324, y0, r);
    for (int i = 0; i < 3; ++i)
        pills[(size_t) i] = monitorPillBounds (i, caption.getRight(), y0, r);

    const int span = std::max (width - 16, 0);
    // At width 800 this gives x 718 to 792, 8 from the right edge. Below width 90 the button
    // shrinks, down to nothing at 16.
    const int a = std::min (span, 74);
    audio = { 8 + span - a, y0, a, r };
}

juce::String elideToWidth (const juce::Font& font, const juce::String& text, float maxWidth)
{
    const auto fits = [&] (const juce::String& t) { return look().measure (t, font, 0.06f) <= maxWidth; };
    if (fits (text))
        return text;
    auto copy = text;
    while (true)
    {
        const auto candidate = copy.trimEnd() + "...";
        // The loop ends because each pass drops one character; once none is left, "..." is
        // returned even if it is too wide.
        if (fits (candidate) || copy.isEmpty())
            return candidate;
        copy = copy.dropLastCharacters (1);
    }
}

MonitorFlags afterPillClick (int pill, MonitorFlags f, bool bothParts)
{
    // For "A+B" the new value is worked out before either flag is written: both off gives both on,
    // while one off or none off gives both off.
    if (pill == 0 && bothParts)
        f.aOff = ! f.aOff;
    else if (pill == 1 && bothParts)
        f.bOff = ! f.bOff;
    else if (pill == 2)
        f.aOff = f.bOff = f.aOff ? ! f.bOff : true;
    return f;
}
}
