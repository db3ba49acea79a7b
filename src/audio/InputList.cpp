#include "audio/InputList.h"

#include <cmath>

namespace quorvane::appkit
{
InputList::InputList (juce::String titleText, InputListStyle s, int channelCount, Callbacks cbs)
    : title (std::move (titleText)), style (std::move (s)), callbacks (std::move (cbs))
{
    count = juce::jlimit (1, 64, channelCount);
    columns = (count + 7) / 8;
    rows = (count + columns - 1) / columns;
    const auto titleWidth = static_cast<int> (std::round (style.textWidth (title.toUpperCase(), style.font (style.fontSize))));
    const int width = std::max (titleWidth + 36, columns * cellWidth + 20);
    const int height = rows * cellHeight + 48;
    setSize (width, height);
    xOffset = (width - columns * cellWidth) / 2;
    startTimerHz (30);
}

InputList::~InputList() { stopTimer(); }

juce::Rectangle<int> InputList::cellBounds (int index) const
{
    const int column = index / rows;
    const int row = index % rows;
    return { column * cellWidth + xOffset, row * cellHeight + titleHeight, cellWidth, cellHeight };
}

std::optional<InputList::Bar> InputList::barFor (float level, float meterWidth, const InputListStyle& s)
{
    const float db = level > 0.0f ? 20.0f * std::log10 (level) : -200.0f;
    const float fraction = juce::jlimit (0.0f, 1.0f, (db - s.meterFloorDb) / (0.0f - s.meterFloorDb));
    if (! (fraction > 0.0f))
        return std::nullopt;
    return Bar { std::max (6.0f, fraction * meterWidth), db >= s.hotDb };
}

void InputList::paint (juce::Graphics& g)
{
    g.fillAll (style.background);
    const auto font = style.font (style.fontSize);
    const float width = static_cast<float> (getWidth());
    const float height = static_cast<float> (getHeight());

    g.setColour (style.title);
    style.drawText (g, title.toUpperCase(), { 18.0f, 0.0f, std::max (0.0f, width - 36.0f), std::min (height, 38.0f) },
                    font, juce::Justification::centredLeft);

    for (int i = 0; i < count; ++i)
    {
        const auto cell = cellBounds (i).toFloat();
        const float x = cell.getX(), y = cell.getY();
        const bool selected = callbacks.isSelected && callbacks.isSelected (i);
        if (selected)
        {
            const juce::Rectangle<float> mark { x + 2.0f, y + 2.0f, 152.0f, 24.0f };
            g.setColour (style.selectedFill);
            g.fillRoundedRectangle (mark, 4.0f);
            g.setColour (style.accent);
            g.drawRoundedRectangle (mark, 4.0f, 1.0f);
        }
        g.setColour (selected ? style.accent : style.label);
        style.drawText (g, "IN " + juce::String (i + 1), { x + 10.0f, y, 44.0f, 28.0f }, font, juce::Justification::centredLeft);

        const float mx = x + 58.0f;
        float meterWidth = 86.0f;
        if (callbacks.name)
        {
            const auto name = callbacks.name (i);
            if (name.isNotEmpty())
            {
                const float nameWidth = std::min (meterWidth, 18.0f);
                style.drawText (g, name, { mx + meterWidth - nameWidth, y, nameWidth, 28.0f }, font, juce::Justification::centredRight);
                meterWidth -= nameWidth;
                meterWidth -= std::min (meterWidth, 6.0f);
            }
        }

        g.setColour (style.meterTrack);
        g.fillRoundedRectangle ({ mx, y + 11.0f, meterWidth, 6.0f }, 3.0f);

        const float level = callbacks.level ? callbacks.level (i) : 0.0f;
        if (const auto bar = barFor (level, meterWidth, style))
        {
            g.setColour (bar->hot ? style.meterHot : style.meterFill);
            g.fillRoundedRectangle ({ mx, y + 11.0f, bar->width, 6.0f }, 3.0f);
        }
    }
}

void InputList::mouseDown (const juce::MouseEvent& event)
{
    const auto position = event.getPosition();
    for (int i = 0; i < count; ++i)
    {
        if (! cellBounds (i).contains (position))
            continue;
        juce::Component::SafePointer<InputList> alive (this);
        if (callbacks.onSelect)
            callbacks.onSelect (i, event.mods);
        if (alive != nullptr)
            repaint();
        return;
    }
}

void InputList::timerCallback() { repaint(); }
}
