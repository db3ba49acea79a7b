#pragma once

#include "appkit/ProductIdentity.h"
#include "appkit/chrome/BlisterMark.h"

#include <functional>
#include <optional>

namespace quorvane::appkit::chrome
{
// The maker's brand: the maker's logo, a two-line wordmark (maker name over product
// name) and optionally a product icon drawn by the owner. Clicking it opens the
// product page. Its layout follows from the height alone (see geometryFor), so an
// owner can ask how wide it wants to be.
class BrandMark : public BlisterMark
{
public:
    using IconPainter = std::function<void (juce::Graphics&, juce::Rectangle<float> area, bool hovered)>;

    // The extent of a line's glyph outlines at font height 100, from its baseline.
    struct Run
    {
        float width = 0.0f;
        float ascent = 0.0f;
        float descent = 0.0f;
    };

    // Whether the product line's height ratio was taken as measured or clamped.
    enum class Clamp
    {
        inRange,
        low,
        high
    };

    // Where everything goes at one height, in component coordinates.
    struct Geometry
    {
        juce::Rectangle<float> logo;
        std::optional<juce::Rectangle<float>> icon; // none when compact
        float textX = 0.0f;
        float nameHeight = 0.0f; // font heights of the two lines
        float productHeight = 0.0f;
        float nameWidth = 0.0f;
        float productWidth = 0.0f;
        float nameBaseline = 0.0f;
        float productBaseline = 0.0f;
        Clamp clamp = Clamp::inRange;
    };

    // Reads the identity's maker, product and page; measures the texts.
    explicit BrandMark (const ProductIdentity& identity, IconPainter iconPainter = {});

    // The wordmark's font: the embedded typeface, or plain bold without it.
    static juce::Font font (float height);

    // The layout at a height, or none when the height leaves no room (11 px or less)
    // or the measured texts cannot be laid out.
    std::optional<Geometry> geometryFor (int height) const;
    int preferredWidth (int height) const override;

    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    // Opens the page when the button is released inside the mark.
    void mouseUp (const juce::MouseEvent& e) override;

    juce::Colour nameColour { juce::Colours::white };
    juce::Colour productColour { juce::Colours::white };
    // Opens the page; by default in the browser, through openInBrowser.
    std::function<void (const juce::URL&)> openPage;
    // The identity's names, with every ASCII apostrophe shown as U+2019.
    juce::String makerName;
    juce::String productName;
    juce::String pageUrl;
    IconPainter iconPainter;
    Run nameRun;
    Run productRun;
    juce::Colour logoColour { juce::Colours::white };
    // Non-zero leaves out the product icon's slot.
    int compact = 0;
    // Line colours while hovered; by default the normal colour brightened.
    std::optional<juce::Colour> nameHoverColour;
    std::optional<juce::Colour> productHoverColour;
    // The font's ascender and descender per unit of font height.
    float ascenderRatio = 0.0f;
    float descenderRatio = 0.0f;
    float lineFactor = 1.6f;
    bool hovered = false;
};
}
