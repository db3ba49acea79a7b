#pragma once

#include "appkit/ProductIdentity.h"
#include "appkit/chrome/BrandBlister.h"
#include "appkit/chrome/BrandMark.h"
#include "appkit/chrome/ChromeUnderline.h"
#include "appkit/chrome/CompareCell.h"
#include "appkit/chrome/HeaderLayout.h"
#include "appkit/chrome/MenuLook.h"
#include "appkit/chrome/PresetSlotCell.h"

namespace quorvane::appkit::chrome
{
// The header bar: a flat strip with the brand in its blister on the left, an optional
// leading item, the compare cell and the preset slot in the middle, and up to four
// trailing items on the right, all underlined. Below the strip only the blister takes
// clicks. The owner supplies the leading and trailing items (not owned), fills the
// preset slot and connects the callbacks.
class ProductHeader : public juce::Component, private juce::ComponentListener
{
public:
    static constexpr int registers = 4;

    // The theme's typeface and tracking, or the embedded display typeface with its
    // tracking when the theme has none, go to every piece (see withResolvedTypeface).
    ProductHeader (const ChromeTheme& theme, const ProductIdentity& identity,
                   BrandMark::IconPainter iconPainter = {}, HeaderMetrics metrics = {});
    ~ProductHeader() override;

    // Puts a component (or none) in the leading slot or trailing slot 0 to 3 with that
    // width, and lays out again. A hidden item takes no room; a deleted one is forgotten.
    void setLeadingItem (juce::Component* item, int width);
    void setTrailingItem (int slot, juce::Component* item, int width);

    void paint (juce::Graphics& g) override;
    bool hitTest (int x, int y) override;
    void resized() override;

    const ChromeTheme theme; // resolved
    const HeaderMetrics metrics;
    BrandMark brandMark;
    BrandBlister blister;
    CompareCell compareCell;
    PresetSlotCell presetSlot;
    ChromeUnderline underline;
    MenuLook menuLook;

private:
    struct Item
    {
        juce::Component* component = nullptr;
        int width = 0;
    };

    void setItem (Item& item, juce::Component* component, int width);
    static std::optional<int> shownWidth (const Item& item);
    void componentVisibilityChanged (juce::Component& component) override;
    void componentBeingDeleted (juce::Component& component) override;

    Item leading;
    std::array<Item, trailingSlots> trailing;
};
}
