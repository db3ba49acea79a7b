#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vantor::app
{
// The instrument's word beside the brand in the header ("Bass"), in the first accent
// colour. It only shows: clicks and keyboard focus pass it by.
class InstrumentLabel : public juce::Component
{
public:
    explicit InstrumentLabel (const juce::String& text, juce::Typeface::Ptr typeface = {});

    // The label's typeface at fontHeight, or a plain font of that height without one.
    juce::Font font() const;
    // The width of the word in that font: its glyphs' box with whitespace, rounded up,
    // plus 1.
    int preferredWidth() const;

    void paint (juce::Graphics& g) override;

    juce::Typeface::Ptr typeface;
    float fontHeight = 12.0f;
    const juce::String text;
};
}
