#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <optional>

// The window's zoom as plain arithmetic: the five content sizes of the settings menu,
// which of them fit the display, the size a factor gives on a display, and where a
// window goes so that its frame stays on the display. The main component applies
// them to its window (Zoom.cpp).
namespace vantor::app
{
struct ZoomLevel
{
    int id;        // the menu item's id
    double factor; // of the 960 x 530 content
};

inline constexpr std::array<ZoomLevel, 5> zoomLevels { { { 40, 0.75 }, { 41, 1.0 }, { 42, 1.25 }, { 43, 1.5 }, { 44, 2.0 } } };

// The height allowed for a window's frame before the window manager has told it.
inline constexpr int assumedFrameHeight = 40;

// Content heights a zoom may give.
inline constexpr int minZoomHeight = 318;
inline constexpr int maxZoomHeight = 1590;

// The factor of a menu id; nothing for an id that is not a zoom item.
std::optional<double> zoomFactorFor (int id);

// round(530 x factor), halves away from zero.
int zoomHeight (double factor);

// The content width for a height at 960:530, rounded up: (h x 960 + 529) / 530.
int widthForHeight (int height);

// "75 %", "100 %", ...
juce::String zoomLabel (double factor);

// The content size a window may have on its display: the display's user area less
// the window frame's height. Unknown when either side is below 1.
struct ContentArea
{
    int width = 0;
    int height = 0;

    bool known() const { return width >= 1 && height >= 1; }
    bool operator== (const ContentArea&) const = default;
};

struct ZoomItemState
{
    bool enabled = true;
    bool ticked = false;
};

// A zoom item of that content height: enabled when the height (kept within the zoom
// limits) and its width fit the available area, or always while the area is unknown;
// ticked when the window is not in full screen and its content is within 2 px of
// that height.
ZoomItemState zoomItemState (int height, ContentArea available, int currentHeight, bool fullScreen);

// The menu at the settings button: the section header "Zoom" and the five levels.
juce::PopupMenu zoomMenu (ContentArea available, int currentHeight, bool fullScreen);

// The content size of a factor (kept within 0.6 .. 3): its height within the zoom
// limits, shrunk to what the available area holds at 960:530 but never below 318.
ContentArea zoomedContent (double factor, ContentArea available);

// The top-left of a window's content (at `window`, with that frame around it) moved
// so that the whole frame lies inside the display area; the area's left or top edge
// wins when the frame is larger than the area.
juce::Point<int> keptOnDisplay (juce::Rectangle<int> window, juce::BorderSize<int> frame, juce::Rectangle<int> area);
}
