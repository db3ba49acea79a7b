#include "appkit/chrome/ProductHeader.h"

namespace quorvane::appkit::chrome
{
namespace
{
const juce::Colour brandNameColour { 0xffac93ff };
const juce::Colour brandProductHoverColour { 0xffff8a3d };
}

ProductHeader::ProductHeader (const ChromeTheme& unresolved, const ProductIdentity& identity,
                              BrandMark::IconPainter iconPainter, HeaderMetrics headerMetrics)
    : theme (withResolvedTypeface (unresolved)),
      metrics (headerMetrics),
      brandMark (identity, std::move (iconPainter)),
      blister (theme, metrics),
      compareCell (registers, theme),
      presetSlot (theme),
      underline (theme, metrics, &blister),
      menuLook (theme)
{
    blister.setContent (&brandMark);

    // The maker's name keeps its colour under the pointer; the product name lights up.
    brandMark.nameColour = brandNameColour;
    brandMark.productColour = juce::Colours::white;
    brandMark.logoColour = juce::Colours::white;
    brandMark.nameHoverColour = brandNameColour;
    brandMark.productHoverColour = brandProductHoverColour;
    brandMark.compact = 1;
    brandMark.repaint();

    addAndMakeVisible (blister);
    addAndMakeVisible (compareCell);
    addAndMakeVisible (presetSlot);
    addAndMakeVisible (underline);
}

ProductHeader::~ProductHeader()
{
    if (leading.component != nullptr)
        leading.component->removeComponentListener (this);
    for (auto& item : trailing)
        if (item.component != nullptr)
            item.component->removeComponentListener (this);
}

void ProductHeader::setItem (Item& item, juce::Component* component, int width)
{
    if (component != item.component)
    {
        if (item.component != nullptr)
        {
            item.component->removeComponentListener (this);
            removeChildComponent (item.component);
        }
        item.component = component;
        if (component != nullptr)
        {
            addAndMakeVisible (component);
            component->addComponentListener (this);
        }
        underline.toFront (false);
    }
    item.width = width;
    resized();
}

void ProductHeader::setLeadingItem (juce::Component* item, int width)
{
    setItem (leading, item, width);
}

void ProductHeader::setTrailingItem (int slot, juce::Component* item, int width)
{
    if (slot >= 0 && slot < trailingSlots)
        setItem (trailing[(std::size_t) slot], item, width);
}

std::optional<int> ProductHeader::shownWidth (const Item& item)
{
    if (item.component == nullptr || ! item.component->isVisible())
        return {};
    return item.width;
}

void ProductHeader::paint (juce::Graphics& g)
{
    g.setColour (theme.background);
    g.fillRect (0.0f, 0.0f, (float) getWidth(), metrics.barHeight);
}

bool ProductHeader::hitTest (int x, int y)
{
    return y < (int) metrics.barHeight || blister.getBounds().contains (x, y);
}

void ProductHeader::resized()
{
    HeaderLayoutInput input;
    input.width = getWidth();
    input.metrics = metrics;
    if (const auto* content = blister.content())
        input.brandContentWidth = content->preferredWidth ((int) metrics.fullHeight);
    input.registers = compareCell.registerCount();
    input.presetPreferredWidth = presetSlot.preferredWidth;
    input.leading = shownWidth (leading);
    for (int i = 0; i < trailingSlots; ++i)
        input.trailing[(std::size_t) i] = shownWidth (trailing[(std::size_t) i]);

    const auto layout = layOutHeader (input);
    presetSlot.setBudget (layout.presetBudget);
    blister.setBounds (layout.blister);
    if (layout.leading)
        leading.component->setBounds (*layout.leading);
    compareCell.setBounds (layout.compareCell);
    presetSlot.setBounds (layout.presetSlot);
    for (int i = 0; i < trailingSlots; ++i)
        if (const auto& bounds = layout.trailing[(std::size_t) i])
            trailing[(std::size_t) i].component->setBounds (*bounds);
    underline.setBounds (getLocalBounds());
}

void ProductHeader::componentVisibilityChanged (juce::Component&)
{
    resized();
}

void ProductHeader::componentBeingDeleted (juce::Component& component)
{
    if (leading.component == &component)
        leading.component = nullptr;
    for (auto& item : trailing)
        if (item.component == &component)
            item.component = nullptr;
    resized();
}
}
