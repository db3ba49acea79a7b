#include "app/ProductMark.h"

#include "CabData.h"

namespace vantor::app
{
std::unique_ptr<juce::Drawable> productMarkFrom (const juce::String& svgText)
{
    auto svg = juce::parseXML (svgText);
    if (svg == nullptr)
        return nullptr;
    if (auto* background = svg->getChildByName ("rect"))
        svg->removeChildElement (background, true);
    const auto text = svg->toString();
    return juce::Drawable::createFromImageData (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

std::unique_ptr<juce::Drawable> builtInProductMark()
{
    return productMarkFrom (juce::String::fromUTF8 (CabData::mark_svg, CabData::mark_svgSize));
}
}
