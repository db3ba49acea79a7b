#include "app/InputChoice.h"

#include "panel/Look.h"

namespace vantor::app
{
namespace
{
// One or two decimal digits with a value from 1 to 64, as a 0-based channel.
std::optional<int> channelNumber (const juce::String& text)
{
    if (text.isEmpty() || text.length() > 2 || ! text.containsOnly ("0123456789"))
        return std::nullopt;
    const int n = text.getIntValue();
    if (n < 1 || n > 64)
        return std::nullopt;
    return n - 1;
}

bool isActive (int channel, std::uint64_t mask)
{
    return channel >= 0 && channel < 64 && ((mask >> channel) & 1u) != 0;
}
}

InputMemory inputMemory (juce::PropertiesFile& settings)
{
    return { [&settings] (const juce::String& key) { return settings.getValue (key); },
             [&settings] (const juce::String& key, const juce::String& text) { settings.setValue (key, text); } };
}

juce::String inputMemoryKey (const juce::String& device)
{
    return "inputOf " + device;
}

void rememberInput (const InputMemory& memory, const juce::String& device, const InputChoice& choice)
{
    if (! memory.store)
        return;
    const int n = choice.channel + 1;
    juce::String text (n);
    if (choice.mode == 1)
        text << "+" << (n + 1);
    else if (choice.mode == 2)
        text << "/" << (n + 1);
    memory.store (inputMemoryKey (device), text);
}

std::optional<InputChoice> parseInputChoice (const juce::String& text)
{
    const int sign = text.indexOfAnyOf ("+/");
    if (sign < 0)
    {
        if (const auto channel = channelNumber (text))
            return InputChoice { 0, *channel, 0 };
        return std::nullopt;
    }
    const auto first = channelNumber (text.substring (0, sign));
    const auto second = channelNumber (text.substring (sign + 1));
    if (! first || ! second)
        return std::nullopt;
    return InputChoice { text[sign] == '+' ? 1u : 2u, *first, *second };
}

int selectedChannel (const std::optional<InputChoice>& remembered, std::uint64_t activeMask)
{
    if (remembered && isActive (remembered->channel, activeMask)
        && (remembered->mode == 0 || isActive (remembered->second, activeMask)))
        return remembered->channel;
    for (int c = 0; c < 64; ++c)
        if (isActive (c, activeMask))
            return c;
    return 0;
}

quorvane::appkit::InputListStyle inputStyle()
{
    const auto& l = look();
    quorvane::appkit::InputListStyle s;
    s.background = l.nearBlack;
    s.title = l.dimmerText;
    s.label = l.dimText;
    s.accent = l.orange;
    s.selectedFill = l.dark;
    s.meterTrack = l.darkest;
    s.meterFill = l.violet;
    s.meterHot = l.orange;
    s.meterFloorDb = -60.0f;
    s.hotDb = -3.0f;
    s.fontSize = 13.0f;
    s.font = [] (float height) { return look().font (height); };
    s.drawText = [] (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, juce::Font font,
                     juce::Justification j) { look().drawText (g, text, area, font, 0.06f, j); };
    s.textWidth = [] (const juce::String& text, juce::Font font) { return look().measure (text, font, 0.06f); };
    return s;
}
}
