#include "panel/IconDrawing.h"

#include "panel/IconCache.h"
#include "panel/ShapeClip.h"

#include <cmath>

namespace vantor
{
namespace
{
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

    const auto* icon = colouredIcon (name, colour);
    if (icon == nullptr)
        return;

    const auto fit = juce::RectanglePlacement (juce::RectanglePlacement::centred)
                         .getTransformToFit (pictureBounds (*icon), area);
    const auto turn = juce::AffineTransform::rotation (angle, pivot.x, pivot.y);
    // Each of the picture's shapes is an edge table of its own.
    const ShapeClip within (g, icon->getDrawableBounds().transformedBy (fit.followedBy (turn)));
    g.addTransform (turn);
    icon->draw (g, 1.0f, fit);
}
}
