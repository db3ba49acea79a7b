#include "appkit/chrome/MakerLogo.h"

#include <map>
#include <memory>

namespace quorvane::appkit::chrome
{
namespace
{
// A block capital T seen from above and to the right: front face light, top face
// mid, the right-hand faces dark.
constexpr char svg[] = R"(<svg xmlns="http://www.w3.org/2000/svg" id="tallowmere-logo" viewBox="0 0 850 865">
  <style>.lo{fill:#444}.mid{fill:#999}.hi{fill:#fff}</style>
  <path class="lo" d="M620 240 L790 60 V240 L620 420 Z M430 420 L600 240 V625 L430 805 Z"/>
  <path class="mid" d="M60 240 L230 60 H790 L620 240 Z"/>
  <path class="hi" d="M60 240 H620 V420 H430 V805 H250 V420 H60 Z"/>
</svg>
)";

const juce::Colour light (0xffffffff);
const juce::Colour mid (0xff999999);
const juce::Colour dark (0xff444444);

juce::Colour scaled (juce::Colour c, float factor)
{
    return juce::Colour::fromFloatRGBA (c.getFloatRed() * factor, c.getFloatGreen() * factor,
                                        c.getFloatBlue() * factor, c.getFloatAlpha());
}

// Every solid fill is looked up in the drawing's own tones once, so a colour that
// equals another tone (say #999999) does not get recoloured twice.
void recolour (juce::Component& node, juce::Colour colour)
{
    if (auto* shape = dynamic_cast<juce::DrawableShape*> (&node))
    {
        const auto& fill = shape->getFill();
        if (fill.isColour())
        {
            if (fill.colour == light)
                shape->setFill (colour);
            else if (fill.colour == mid)
                shape->setFill (scaled (colour, 0.8f));
            else if (fill.colour == dark)
                shape->setFill (scaled (colour, 0.45f));
        }
    }
    for (auto* child : node.getChildren())
        recolour (*child, colour);
}

// The parsed logo and its recoloured copies. Released when JUCE shuts down, while the
// component and image machinery the drawables use still exists.
struct LogoCache : private juce::DeletedAtShutdown
{
    ~LogoCache() override;

    std::unique_ptr<juce::Drawable> logo = juce::Drawable::createFromImageData (svg, sizeof (svg) - 1);
    std::map<juce::uint32, std::unique_ptr<juce::Drawable>> coloured;
};

LogoCache* logoCache = nullptr;

LogoCache::~LogoCache()
{
    logoCache = nullptr;
}
}

const juce::Drawable* drawMakerLogo (juce::Colour colour)
{
    if (logoCache == nullptr)
        logoCache = new LogoCache();
    auto& cache = *logoCache;
    if (cache.logo == nullptr || colour == light)
        return cache.logo.get();

    auto& copy = cache.coloured[colour.getARGB()];
    if (copy == nullptr)
    {
        copy = cache.logo->createCopy();
        recolour (*copy, colour);
    }
    return copy.get();
}
}
