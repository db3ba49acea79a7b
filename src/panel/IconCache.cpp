#include "panel/IconCache.h"

#include "panel/IconDrawing.h"
#include "panel/MicIcons.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <utility>

namespace vantor
{
namespace
{
struct IconCache : private juce::DeletedAtShutdown
{
    struct Coloured
    {
        std::unique_ptr<juce::Drawable> drawable;
        std::uint64_t lastUse = 0;
    };

    ~IconCache() override;

    // Unknown names are not kept, so this holds only built-in pictures.
    std::map<juce::String, std::unique_ptr<juce::Drawable>> parsed;
    std::map<std::pair<juce::String, juce::uint32>, Coloured> coloured;
    std::uint64_t uses = 0;
};

IconCache* iconCache = nullptr;

IconCache::~IconCache()
{
    iconCache = nullptr;
}

IconCache& cache()
{
    if (iconCache == nullptr)
        iconCache = new IconCache();
    return *iconCache;
}

const juce::Drawable* parsedIcon (const juce::String& name)
{
    auto& parsed = cache().parsed;
    if (const auto found = parsed.find (name); found != parsed.end())
        return found->second.get();

    const char* text = iconSvg (name.toRawUTF8());
    if (text == nullptr)
        return nullptr;
    auto drawable = juce::Drawable::createFromImageData (text, std::strlen (text));
    return parsed.emplace (name, std::move (drawable)).first->second.get();
}

// Only a miss pays for the search: the colours of one paint are few.
void dropLeastRecentlyUsed (std::map<std::pair<juce::String, juce::uint32>, IconCache::Coloured>& coloured)
{
    auto oldest = coloured.begin();
    for (auto it = coloured.begin(); it != coloured.end(); ++it)
        if (it->second.lastUse < oldest->second.lastUse)
            oldest = it;
    coloured.erase (oldest);
}
}

const juce::Drawable* colouredIcon (const juce::String& name, juce::Colour colour)
{
    auto& c = cache();
    const auto key = std::make_pair (name, colour.getARGB());
    if (const auto found = c.coloured.find (key); found != c.coloured.end())
    {
        found->second.lastUse = ++c.uses;
        return found->second.drawable.get();
    }

    const auto* icon = parsedIcon (name);
    if (icon == nullptr)
        return nullptr;
    auto copy = icon->createCopy();
    recolourBlack (*copy, colour);
    if ((int) c.coloured.size() >= colouredIconLimit)
        dropLeastRecentlyUsed (c.coloured);
    return c.coloured.emplace (key, IconCache::Coloured { std::move (copy), ++c.uses }).first->second.drawable.get();
}

int colouredIconCount()
{
    return iconCache == nullptr ? 0 : (int) iconCache->coloured.size();
}
}
