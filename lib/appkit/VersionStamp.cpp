#include "appkit/VersionStamp.h"

#include "appkit/VersionBadge.h"
#include "appkit/chrome/TrackedText.h"

#include <cmath>

namespace quorvane::appkit
{
namespace
{
constexpr float textHeight = 11.0f;
constexpr int dotRoom = 13; // the dot and its gap before the text

// "v" + the release numbers, with "+" when the version is more than a plain release.
juce::String shortTextFor (const juce::String& version)
{
    const auto trimmed = version.trim();
    auto release = trimmed.startsWithIgnoreCase ("v") ? trimmed.substring (1) : trimmed;
    release = release.upToFirstOccurrenceOf ("-", false, false);
    const auto mark = isValidVersion (trimmed.toStdString()) ? "" : "+";
    return "v" + (release.isEmpty() ? juce::String ("0.0.0") : release) + mark;
}
}

VersionStamp::VersionStamp (const UpdateChecker& checker, juce::String format)
    : updateChecker (&checker),
      shortText (shortTextFor (checker.getConfig().version)),
      longText (shortText + juce::String::fromUTF8 (" \xc2\xb7 ") + format)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    newer = knownNewerRelease (checker);
    updateTooltip();
    startTimerHz (2);
}

VersionStamp::~VersionStamp()
{
    stopTimer();
}

void VersionStamp::setTypeface (juce::Typeface::Ptr newTypeface, float newTracking)
{
    typeface = std::move (newTypeface);
    tracking = newTracking;
    layOutParent();
    repaint();
}

void VersionStamp::setColours (juce::Colour rest, juce::Colour hover, juce::Colour dot)
{
    restColour = rest;
    hoverColour = hover;
    dotColour = dot;
    repaint();
}

juce::Font VersionStamp::font() const
{
    return chrome::trackedFont (typeface, textHeight);
}

int VersionStamp::preferredWidth() const
{
    return juce::roundToInt (chrome::trackedWidth (shortText, font(), tracking)) + 2 + (newer ? dotRoom : 0);
}

void VersionStamp::updateTooltip()
{
    setTooltip (newer ? "A newer release is available. Click for version and updates" : "Version, build stamp and updates");
}

void VersionStamp::layOutParent()
{
    if (auto* parent = getParentComponent())
        parent->resized();
}

void VersionStamp::timerCallback()
{
    const bool known = knownNewerRelease (*updateChecker);
    if (known == newer)
        return;
    newer = known;
    updateTooltip();
    layOutParent();
    repaint();
}

void VersionStamp::paint (juce::Graphics& g)
{
    const auto f = font();
    auto area = getLocalBounds();
    const int available = area.getWidth() - (newer ? dotRoom : 0);
    const auto& text = chrome::trackedWidth (longText, f, tracking) <= (float) available ? longText : shortText;

    if (newer)
    {
        const int w = area.getWidth();
        const int t = juce::roundToInt (chrome::trackedWidth (text, f, tracking));
        const int m = std::min (w, std::max (0, w - t));
        g.setColour (dotColour);
        g.fillEllipse ((float) (area.getX() + m - 9), (float) (area.getY() + area.getHeight() / 2 - 3), 6.0f, 6.0f);
        area = area.withTrimmedLeft (m);
    }

    g.setColour (isMouseOver (false) ? hoverColour : restColour);
    chrome::drawTracked (g, text, f, juce::Justification::centredRight, area.toFloat(), tracking);
}

void VersionStamp::mouseEnter (const juce::MouseEvent&)
{
    repaint();
}

void VersionStamp::mouseExit (const juce::MouseEvent&)
{
    repaint();
}

void VersionStamp::mouseUp (const juce::MouseEvent& e)
{
    if (onClick && getLocalBounds().contains (e.getPosition()))
        onClick();
}
}
