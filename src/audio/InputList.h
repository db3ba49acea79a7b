#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace quorvane::appkit
{
// Colours, levels and text hooks of the input list. The application replaces the
// three functions with its own typeface and text drawing.
struct InputListStyle
{
    juce::Colour background { 0xff111119 };
    juce::Colour title { 0xff6f6b86 };
    juce::Colour label { 0xffa6a2bd };
    juce::Colour accent { 0xffff8a3d };
    juce::Colour selectedFill { 0xff15151f };
    juce::Colour meterTrack { 0xff050509 };
    juce::Colour meterFill { 0xff9778ff };
    juce::Colour meterHot { 0xffff8a3d };
    float meterFloorDb = -60.0f;
    float hotDb = -3.0f;
    float fontSize = 13.0f;
    std::function<juce::Font (float)> font = [] (float height) { return juce::Font (height); };
    std::function<void (juce::Graphics&, const juce::String&, juce::Rectangle<float>, juce::Font, juce::Justification)> drawText =
        [] (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, juce::Font f, juce::Justification j)
    {
        g.setFont (f);
        g.drawText (text, area, j, false);
    };
    std::function<float (const juce::String&, juce::Font)> textWidth = [] (const juce::String& text, juce::Font f)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (f, text, 0.0f, 0.0f);
        return glyphs.getBoundingBox (0, -1, true).getWidth();
    };
};

// The audio interface's input channels as a grid of metered cells, "IN 1" onwards,
// filled column by column with at most eight rows. Everything shown is read from the
// callbacks on each paint, 30 times a second.
class InputList final : public juce::Component, private juce::Timer
{
public:
    struct Callbacks
    {
        std::function<bool (int)> isSelected;
        std::function<juce::String (int)> name;
        std::function<float (int)> level;
        std::function<void (int, juce::ModifierKeys)> onSelect;
    };

    // The level bar of one cell: its width and whether it is in the hot range.
    struct Bar
    {
        float width;
        bool hot;
    };

    static constexpr int cellWidth = 156;
    static constexpr int cellHeight = 28;
    static constexpr int titleHeight = 38;

    InputList (juce::String title, InputListStyle style, int channelCount, Callbacks callbacks);
    ~InputList() override;

    int channelCount() const { return count; }
    int columnCount() const { return columns; }
    int rowCount() const { return rows; }
    juce::Rectangle<int> cellBounds (int index) const;

    // The bar for a linear level in a meter `meterWidth` wide; none at or below the floor.
    static std::optional<Bar> barFor (float level, float meterWidth, const InputListStyle& style);

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    void timerCallback() override;

    juce::String title;
    int count = 1;
    int columns = 1;
    int rows = 1;
    int xOffset = 0;
    InputListStyle style;
    Callbacks callbacks;
};
}
