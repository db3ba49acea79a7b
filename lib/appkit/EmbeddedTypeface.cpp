#include "appkit/EmbeddedTypeface.h"

#include "appkit/EmbeddedTypefaceData.h"

#include <juce_events/juce_events.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <mutex>

namespace quorvane::appkit
{
namespace
{
// Whether FreeType reads the bytes as a face of that family with an outline for "A".
// Checked before the framework sees the bytes: JUCE 7 dereferences a null face when
// FreeType rejects them, and otherwise hands back a typeface whatever its glyphs are.
bool isUsableFace (const void* data, std::size_t size, std::string_view family)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType (&library) != 0)
        return false;

    bool usable = false;
    FT_Face face = nullptr;
    if (FT_New_Memory_Face (library, static_cast<const FT_Byte*> (data), (FT_Long) size, 0, &face) == 0)
    {
        const auto glyph = FT_Get_Char_Index (face, 'A');
        usable = face->family_name != nullptr && std::string_view (face->family_name) == family && glyph != 0
              && FT_Load_Glyph (face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0
              && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE && face->glyph->outline.n_contours > 0;
        FT_Done_Face (face);
    }
    FT_Done_FreeType (library);
    return usable;
}

// Holds the shared typeface until JUCE shuts down, so that it goes before the font
// machinery it was made with instead of during static destruction after it.
struct SharedTypefaceHolder : private juce::DeletedAtShutdown
{
    explicit SharedTypefaceHolder (juce::Typeface::Ptr t) : typeface (std::move (t)) {}
    ~SharedTypefaceHolder() override;

    juce::Typeface::Ptr typeface;
};

std::mutex& sharedTypefaceLock()
{
    static std::mutex lock;
    return lock;
}

SharedTypefaceHolder* sharedTypefaceHolder = nullptr;

SharedTypefaceHolder::~SharedTypefaceHolder()
{
    const std::lock_guard guard (sharedTypefaceLock());
    sharedTypefaceHolder = nullptr;
}
}

juce::Typeface::Ptr loadTypeface (std::span<const std::string_view> base64Chunks, std::string_view family)
{
    juce::MemoryOutputStream text (256);
    for (const auto chunk : base64Chunks)
        text.write (chunk.data(), chunk.size());

    juce::MemoryOutputStream bytes;
    if (! juce::Base64::convertFromBase64 (bytes, text.toString()) || bytes.getDataSize() == 0)
        return {};

    if (! isUsableFace (bytes.getData(), bytes.getDataSize(), family))
        return {};
    auto typeface = juce::Typeface::createSystemTypefaceFor (bytes.getData(), bytes.getDataSize());
    if (typeface == nullptr || typeface->getName() != juce::String::fromUTF8 (family.data(), (int) family.size()))
        return {};
    return typeface;
}

juce::Typeface::Ptr loadEmbeddedTypeface()
{
    return loadTypeface (detail::embeddedTypefaceChunks(), embeddedTypefaceFamily);
}

juce::Typeface::Ptr sharedTypeface()
{
    const std::lock_guard guard (sharedTypefaceLock());
    if (sharedTypefaceHolder == nullptr)
        sharedTypefaceHolder = new SharedTypefaceHolder (loadEmbeddedTypeface());
    return sharedTypefaceHolder->typeface;
}

juce::Font fontOf (const juce::Typeface::Ptr& typeface, float height)
{
    if (typeface == nullptr)
        return juce::Font (height, juce::Font::bold);
    return juce::Font (typeface).withHeight (height);
}

juce::Font appFont (float height)
{
    return fontOf (sharedTypeface(), height);
}

juce::Font embeddedFont (float height)
{
    return fontOf (sharedTypeface(), height);
}
}
