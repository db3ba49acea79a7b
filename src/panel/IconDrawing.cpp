#include "panel/IconDrawing.h"

#include "panel/MicIcons.h"

#include <cmath>
#include <cstring>
#include <map>
#include <memory>

namespace vantor
{
namespace
{
// The parsed picture, or null when the name is unknown or the text did not parse.
// Unknown names are not cached, so the cache holds only built-in pictures.
const juce::Drawable* parsedIcon (const juce::String& name)
{
    static std::map<juce::String, std::unique_ptr<juce::Drawable>> cache;
    if (const auto found = cache.find (name); found != cache.end())
        return found->second.get();

    const char* text = iconSvg (name.toRawUTF8());
    if (text == nullptr)
        return nullptr;
    auto parsed = juce::Drawable::createFromImageData (text, std::strlen (text));
    return cache.emplace (name, std::move (parsed)).first->second.get();
}

// The toolkit fits a drawable by the bounds of what it draws; fitting the document's
// view box instead keeps every picture's proportions and places the microphone's
// tip where the panel expects it (0.94 of the box height).
juce::Rectangle<float> pictureBounds (const juce::Drawable& drawable)
{
    if (const auto* composite = dynamic_cast<const juce::DrawableComposite*> (&drawable))
        if (! composite->getContentArea().isEmpty())
            return composite->getContentArea();
    return drawable.getDrawableBounds();
}

bool isPlainBlack (const juce::FillType& fill)
{
    return fill.isColour() && fill.colour.getRed() == 0 && fill.colour.getGreen() == 0
           && fill.colour.getBlue() == 0;
}

juce::FillType recoloured (const juce::FillType& fill, juce::Colour colour)
{
    return isPlainBlack (fill) ? juce::FillType (colour.withMultipliedAlpha (fill.colour.getFloatAlpha())) : fill;
}
}

void recolourBlack (juce::Drawable& drawable, juce::Colour colour)
{
    if (auto* shape = dynamic_cast<juce::DrawableShape*> (&drawable))
    {
        shape->setFill (recoloured (shape->getFill(), colour));
        shape->setStrokeFill (recoloured (shape->getStrokeFill(), colour));
    }
    else if (auto* composite = dynamic_cast<juce::DrawableComposite*> (&drawable))
    {
        for (auto* child : composite->getChildren())
            if (auto* childDrawable = dynamic_cast<juce::Drawable*> (child))
                recolourBlack (*childDrawable, colour);
    }
}

void drawMicIcon (juce::Graphics& g, const juce::String& name, juce::Colour colour,
                  juce::Rectangle<float> area, float angle, juce::Point<float> pivot)
{
    if (! area.isFinite() || ! (area.getWidth() > 0.0f) || ! (area.getHeight() > 0.0f)
        || ! std::isfinite (angle) || ! pivot.isFinite())
        return;

    const auto* icon = parsedIcon (name);
    if (icon == nullptr)
        return;

    auto copy = icon->createCopy();
    recolourBlack (*copy, colour);

    const juce::Graphics::ScopedSaveState saved (g);
    g.addTransform (juce::AffineTransform::rotation (angle, pivot.x, pivot.y));
    copy->draw (g, 1.0f, juce::RectanglePlacement (juce::RectanglePlacement::centred)
                             .getTransformToFit (pictureBounds (*copy), area));
}
}
