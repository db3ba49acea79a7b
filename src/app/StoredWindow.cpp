#include "app/StoredWindow.h"

#include "app/ZoomRules.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace vantor::app
{
namespace
{
// Beyond this no window coordinate or size makes sense, and sums of two stay far from
// the limits of int.
constexpr double largestNumber = 1.0e6;

std::optional<int> readNumber (const juce::String& token)
{
    const auto text = token.toStdString();
    double value = 0.0;
    const auto [end, error] = std::from_chars (text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || ! std::isfinite (value)
        || std::abs (value) > largestNumber)
        return std::nullopt;
    return int (std::lround (value));
}

// The four numbers from tokens[first] on.
std::optional<std::array<int, 4>> readFour (const juce::StringArray& tokens, int first)
{
    std::array<int, 4> numbers {};
    for (int i = 0; i < 4; ++i)
    {
        const auto number = readNumber (tokens[first + i]);
        if (! number)
            return std::nullopt;
        numbers[(size_t) i] = *number;
    }
    return numbers;
}
}

juce::String StoredWindow::toString() const
{
    auto text = (fullScreen ? "fs " : "") + bounds.toString();
    if (frame)
        text << " frame " << frame->getTop() << ' ' << frame->getLeft() << ' ' << frame->getBottom() << ' '
             << frame->getRight();
    return text;
}

std::optional<StoredWindow> readStoredWindow (const juce::String& text)
{
    auto tokens = juce::StringArray::fromTokens (text, false);
    tokens.removeEmptyStrings();
    StoredWindow window;
    window.fullScreen = tokens[0].startsWithIgnoreCase ("fs");
    const int first = window.fullScreen ? 1 : 0;

    const auto bounds = readFour (tokens, first);
    if (! bounds || (*bounds)[2] < 1 || (*bounds)[3] < 1)
        return std::nullopt;
    window.bounds = { (*bounds)[0], (*bounds)[1], (*bounds)[2], (*bounds)[3] };

    // As the framework reads it: a frame only where it is all that follows.
    if (tokens[first + 4] == "frame" && tokens.size() == first + 9)
    {
        const auto frame = readFour (tokens, first + 5);
        if (! frame)
            return std::nullopt;
        window.frame = juce::BorderSize<int> ((*frame)[0], (*frame)[1], (*frame)[2], (*frame)[3]);
    }
    return window;
}

StoredWindow fittedOnto (StoredWindow window, juce::Rectangle<int> area, int contentWidth, int contentHeight)
{
    const auto given = window.frame.value_or (juce::BorderSize<int> (assumedFrameHeight, 0, 0, 0));
    const juce::BorderSize<int> frame (std::max (0, given.getTop()), std::max (0, given.getLeft()),
                                       std::max (0, given.getBottom()), std::max (0, given.getRight()));
    const int roomWidth = area.getWidth() - frame.getLeftAndRight();
    const int roomHeight = area.getHeight() - frame.getTopAndBottom();
    const int widest = std::min (roomWidth, int (std::floor (double (roomHeight) * contentWidth / contentHeight)));

    // The window opens at the content's aspect for its width (halves to even), so the
    // height is the one it will have.
    const int width = std::max (1, std::min (window.bounds.getWidth(), widest));
    const int height = std::max (1, int (std::nearbyint (double (width) * contentHeight / contentWidth)));
    const auto bounds = window.bounds.withSize (width, height);
    window.bounds = bounds.withPosition (keptOnDisplay (bounds, frame, area));
    return window;
}
}
