#include "app/InstrumentLabel.h"

#include "appkit/chrome/TrackedText.h"
#include "panel/Palette.h"

#include <algorithm>
#include <cmath>

namespace vantor::app
{
InstrumentLabel::InstrumentLabel (const juce::String& word, juce::Typeface::Ptr face)
    : typeface (std::move (face)), text (word)
{
    setInterceptsMouseClicks (false, false);
    setWantsKeyboardFocus (false);
    setTitle (text);
}

juce::Font InstrumentLabel::font() const
{
    return quorvane::appkit::chrome::trackedFont (typeface, fontHeight);
}

int InstrumentLabel::preferredWidth() const
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font(), text, 0.0f, 0.0f);
    const auto width = glyphs.getBoundingBox (0, -1, true).getWidth();
    return std::max (0, (int) std::ceil (width) + 1);
}

void InstrumentLabel::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (palette::orange));
    g.setFont (font());
    g.drawText (text, getLocalBounds(), juce::Justification::centredLeft, false);
}
}
