#include "app/FooterLayout.h"
#include "app/InputChoice.h"
#include "app/MainComponent.h"

#include "panel/Look.h"

#include <algorithm>
#include <cmath>

// The main component's background and its footer: source controls, the input meter,
// the monitor pills and the AUDIO button.
namespace vantor::app
{
namespace
{
void drawPill (juce::Graphics& g, const juce::Font& font, const juce::String& text, juce::Rectangle<int> r,
               bool lit, bool enabled)
{
    const auto& l = look();
    const juce::Rectangle<float> area ((float) r.getX() + 0.5f, (float) r.getY() + 0.5f,
                                       (float) std::max (0, r.getWidth() - 1), (float) std::max (0, r.getHeight() - 1));
    const float alpha = enabled ? 1.0f : 0.4f;
    g.setColour (l.dark);
    g.fillRoundedRectangle (area, 4.0f);
    const auto edge = lit ? l.orange : l.dimmerText;
    g.setColour (edge.withMultipliedAlpha (alpha));
    g.drawRoundedRectangle (area, 4.0f, lit ? 1.2f : 1.0f);
    g.setColour ((lit ? l.orange : l.dimText).withMultipliedAlpha (alpha));
    l.drawText (g, text, area, font, 0.06f, juce::Justification::centred);
}

juce::Rectangle<float> boxArea (juce::Rectangle<int> box)
{
    return { (float) box.getX() + 0.5f, (float) box.getY() + 0.5f, (float) box.getWidth(),
             (float) std::max (0, box.getHeight() - 1) };
}

void drawBox (juce::Graphics& g, juce::Rectangle<float> area)
{
    g.setColour (look().dark);
    g.fillRoundedRectangle (area, 4.0f);
    g.setColour (look().dimmerText);
    g.drawRoundedRectangle (area, 4.0f, 1.0f);
}

juce::Rectangle<float> textArea (juce::Rectangle<float> box, float inset)
{
    return { box.getX() + 10.0f, box.getY(), std::max (0.0f, box.getWidth() - inset), box.getHeight() };
}

// The menu arrow "▾" at the right end of an area, in the current colour. The display
// typeface has no such glyph (it would show as an empty box), so its shape is drawn.
void drawMenuArrow (juce::Graphics& g, juce::Rectangle<float> area)
{
    const float w = 7.0f, h = 4.0f;
    const float x = area.getRight() - w, y = area.getCentreY() - h / 2.0f;
    juce::Path arrow;
    arrow.addTriangle (x, y, x + w, y, x + w / 2.0f, y + h);
    g.fillPath (arrow);
}

// The selected channel's number, its level bar and the menu arrow in the bar's colour.
void drawInputBox (juce::Graphics& g, const juce::Font& font, juce::Rectangle<int> box, int channel, float level)
{
    const auto& l = look();
    const auto area = boxArea (box);
    drawBox (g, area);
    const juce::Rectangle<float> text (area.getX() + 10.0f, area.getY(), 75.0f, area.getHeight());
    g.setColour (l.text);
    l.drawText (g, "IN " + juce::String (channel + 1), text, font, 0.06f, juce::Justification::centredLeft);

    const auto style = inputStyle();
    const juce::Rectangle<float> track (area.getX() + 48.0f, area.getY() + area.getHeight() / 2.0f - 3.0f, 23.0f, 6.0f);
    g.setColour (style.meterTrack);
    g.fillRoundedRectangle (track, 3.0f);
    const float db = level > 0.0f ? 20.0f * std::log10 (level) : -200.0f;
    const float f = std::clamp ((db - style.meterFloorDb) / (0.0f - style.meterFloorDb), 0.0f, 1.0f);
    if (f > 0.0f)
    {
        g.setColour (db >= style.hotDb ? style.meterHot : style.meterFill);
        g.fillRoundedRectangle (track.withWidth (std::max (23.0f * f, 6.0f)), 3.0f);
    }
    drawMenuArrow (g, text);
}
}

void MainComponent::paint (juce::Graphics& g)
{
    const auto& l = look();
    const int w = getWidth(), h = getHeight();
    g.fillAll (l.nearBlack);
    const auto font = footerFont();

    const bool live = engine->isLiveInput();
    const bool loaded = engine->fileSource();
    const bool withInputBox = live && engine->inputChannelCount() > 0;
    const FooterLayout f (w, h, samplePlayer, withInputBox);

    g.setColour (l.violet12);
    g.fillRect (f.strip.withHeight (1));

    g.setColour (l.dimmerText);
    l.drawText (g, "BYPASS", f.caption.toFloat(), font, 0.08f, juce::Justification::centredLeft);
    const bool bothParts = ! irs.a.empty() && ! irs.b.empty();
    drawPill (g, font, monitorPillLabels[0], f.pills[0], aOff && bothParts, bothParts);
    drawPill (g, font, monitorPillLabels[1], f.pills[1], bOff && bothParts, bothParts);
    drawPill (g, font, monitorPillLabels[2], f.pills[2], aOff && bOff, true);

    if (samplePlayer)
    {
        drawPill (g, font, "OPEN", f.open, false, true);
        if (live || loaded)
        {
            const bool audible = engine->hasOutput();
            const bool sounding = audible && playing();
            drawPill (g, font, sounding ? "STOP" : "PLAY", f.play, sounding, audible);
        }
    }
    drawPill (g, font, "AUDIO", f.audio, false, true);

    const auto source = boxArea (f.sourceBox);
    drawBox (g, source);
    const auto device = engine->inputDeviceName();
    const juce::String inputLabel = "INPUT: " + (device.isNotEmpty() ? device.toUpperCase() : juce::String ("NONE, SEE AUDIO"));
    if (samplePlayer)
    {
        g.setColour (live || loaded ? l.text : l.dimmerText);
        const auto text = live ? inputLabel
                               : loaded ? engine->sampleTitle.toUpperCase()
                                        : juce::String ("DROP A ") + "BASS" + " SAMPLE ON THE WINDOW";
        l.drawText (g, elideToWidth (font, text, source.getWidth() - 36.0f), textArea (source, 20.0f), font, 0.06f,
                    juce::Justification::centredLeft);
        drawMenuArrow (g, textArea (source, 20.0f));
    }
    else
    {
        g.setColour (device.isNotEmpty() ? l.text : l.dimmerText);
        l.drawText (g, elideToWidth (font, inputLabel, source.getWidth() - 20.0f), textArea (source, 20.0f), font,
                    0.06f, juce::Justification::centredLeft);
    }

    if (withInputBox)
    {
        const int channel = std::clamp ((int) ((engine->inputSelection().load() >> 8) & 0xffu), 0, 63);
        drawInputBox (g, font, f.inputBox, channel, meterLevels[(size_t) channel]);
    }
}
}
