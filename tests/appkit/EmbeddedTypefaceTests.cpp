#include "appkit/EmbeddedTypeface.h"
#include "appkit/EmbeddedTypefaceData.h"

#include "support/ImageInk.h"
#include "support/ProjectPaths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <latch>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace quorvane::appkit;

namespace
{
juce::MemoryBlock committedFont()
{
    juce::MemoryBlock bytes;
    juce::File (testing_support::sourcePath ("lib/appkit/fonts/Michroma-Regular.ttf")).loadFileAsData (bytes);
    return bytes;
}

juce::MemoryBlock decodedChunks()
{
    juce::String text;
    for (const auto chunk : detail::embeddedTypefaceChunks())
        text += juce::String (chunk.data(), chunk.size());
    juce::MemoryOutputStream bytes;
    EXPECT_TRUE (juce::Base64::convertFromBase64 (bytes, text));
    return bytes.getMemoryBlock();
}

// The few TrueType fields the program relies on, read straight from the file.
struct TrueTypeFile
{
    explicit TrueTypeFile (const juce::MemoryBlock& b) : bytes (static_cast<const juce::uint8*> (b.getData())), size (b.getSize()) {}

    juce::uint32 u16 (std::size_t at) const { return at + 2 <= size ? juce::uint32 (bytes[at] << 8 | bytes[at + 1]) : 0; }
    juce::uint32 u32 (std::size_t at) const { return u16 (at) << 16 | u16 (at + 2); }

    std::optional<std::size_t> table (const char* tag) const
    {
        for (std::size_t i = 0; i < u16 (4); ++i)
        {
            const auto entry = 12 + 16 * i;
            if (entry + 16 <= size && std::memcmp (bytes + entry, tag, 4) == 0)
                return u32 (entry + 8);
        }
        return std::nullopt;
    }

    juce::uint32 unitsPerEm() const { return u16 (*table ("head") + 18); }

    // Name 1 (family) in the Windows Unicode encoding.
    juce::String family() const
    {
        const auto name = *table ("name");
        const auto strings = name + u16 (name + 4);
        for (std::size_t i = 0; i < u16 (name + 2); ++i)
        {
            const auto record = name + 6 + 12 * i;
            if (u16 (record) == 3 && u16 (record + 2) == 1 && u16 (record + 6) == 1)
            {
                juce::String text;
                const auto start = strings + u16 (record + 10);
                for (std::size_t at = start; at < start + u16 (record + 8); at += 2)
                    text += juce::String::charToString ((juce::juce_wchar) u16 (at));
                return text;
            }
        }
        return {};
    }

    const juce::uint8* bytes;
    std::size_t size;
};

std::vector<std::string_view> asChunks (const std::string& text)
{
    return { std::string_view (text) };
}

// "ABC" in white on a dark ground.
juce::Image paintAbc (const juce::Font& font)
{
    auto image = testing_support::clearImage (240, 80);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xff15151b));
    g.setColour (juce::Colours::white);
    g.setFont (font);
    g.drawSingleLineText ("ABC", 10, 60);
    return image;
}

bool hasInk (const juce::Image& image)
{
    return testing_support::boundsWhere (image, [] (juce::Colour c) { return c.getBrightness() > 0.5f; }).has_value();
}
}

TEST (EmbeddedTypefaceData, ChunksAreCurrent)
{
    // Written by tools/make_typeface_chunks.py from the committed font file.
    const auto font = committedFont();
    ASSERT_GT (font.getSize(), 0u);
    EXPECT_TRUE (decodedChunks() == font) << "run tools/make_typeface_chunks.py and commit the result";
    for (const auto chunk : detail::embeddedTypefaceChunks())
        EXPECT_LE (chunk.size(), 4000u);
}

TEST (EmbeddedTypefaceData, IsMichromaAtTwoThousandFortyEightUnitsPerEm)
{
    const auto bytes = decodedChunks();
    const TrueTypeFile font (bytes);
    EXPECT_EQ (font.u32 (0), 0x00010000u);
    ASSERT_TRUE (font.table ("head").has_value());
    ASSERT_TRUE (font.table ("name").has_value());
    EXPECT_EQ (font.unitsPerEm(), 2048u);
    EXPECT_EQ (font.family(), "Michroma");
}

TEST (EmbeddedTypeface, LoadsAsMichromaAndDrawsText)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const auto typeface = loadEmbeddedTypeface();
    ASSERT_NE (typeface, nullptr);
    EXPECT_EQ (typeface->getName(), "Michroma");

    for (const auto& font : { appFont (40.0f), embeddedFont (40.0f) })
    {
        EXPECT_EQ (font.getTypefaceName(), "Michroma");
        EXPECT_FLOAT_EQ (font.getHeight(), 40.0f);
        EXPECT_FALSE (font.isBold());
    }
    const auto image = paintAbc (embeddedFont (40.0f));
    EXPECT_TRUE (hasInk (image));
    EXPECT_TRUE (testing_support::writeScreenshot (image, "typeface-abc.png"));

    // The typeface has no Cyrillic; the translated texts still show through the
    // framework's fallback font.
    auto cyrillic = testing_support::clearImage (240, 80);
    {
        juce::Graphics g (cyrillic);
        g.setColour (juce::Colours::white);
        g.setFont (embeddedFont (30.0f));
        g.drawSingleLineText (juce::String::fromUTF8 ("Закрити"), 10, 60);
    }
    EXPECT_TRUE (testing_support::inkBounds (cyrillic).has_value());
}

TEST (EmbeddedTypeface, DataThatMakesNoUsableTypefaceGivesTheBoldFallback)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const auto font = committedFont();
    const auto valid = juce::Base64::toBase64 (font.getData(), font.getSize()).toStdString();

    std::string badCharacter = valid;
    badCharacter[100] = '!';
    const std::string truncated = valid.substr (0, valid.size() - 1);
    // Well-formed Base64 of bytes that are no font: the framework still hands back a
    // typeface, which would draw nothing.
    const auto notAFont = juce::Base64::toBase64 ("no font here, just some text", 28).toStdString();
    auto brokenHeader = juce::MemoryBlock (font);
    brokenHeader[0] = 'X';
    const auto brokenHeaderText = juce::Base64::toBase64 (brokenHeader.getData(), brokenHeader.getSize()).toStdString();

    for (const std::string& text : { badCharacter, truncated, notAFont, brokenHeaderText })
        EXPECT_EQ (loadTypeface (asChunks (text), embeddedTypefaceFamily), nullptr) << text.substr (0, 20);
    EXPECT_EQ (loadTypeface (asChunks (valid), "Other Family"), nullptr);
    EXPECT_NE (loadTypeface (asChunks (valid), embeddedTypefaceFamily), nullptr);

    const auto fallback = fontOf (nullptr, 30.0f);
    EXPECT_TRUE (fallback.isBold());
    EXPECT_FLOAT_EQ (fallback.getHeight(), 30.0f);
    const auto image = paintAbc (fallback);
    EXPECT_TRUE (hasInk (image));
    EXPECT_TRUE (testing_support::writeScreenshot (image, "typeface-fallback-abc.png"));
}

TEST (EmbeddedTypeface, SharedTypefaceIsReleasedWhenJuceShutsDown)
{
    juce::Typeface::Ptr held;
    {
        juce::ScopedJuceInitialiser_GUI gui;
        held = sharedTypeface();
        ASSERT_NE (held, nullptr);
        EXPECT_EQ (sharedTypeface(), held);
        EXPECT_GE (held->getReferenceCount(), 2);
    }
    // Only this test's reference is left: nothing waits for static destruction.
    EXPECT_EQ (held->getReferenceCount(), 1);

    juce::ScopedJuceInitialiser_GUI gui;
    const auto next = sharedTypeface();
    EXPECT_NE (next, held);
    EXPECT_EQ (next->getName(), "Michroma");
}

TEST (EmbeddedTypefaceThreaded, TwoFirstCallersShareOneTypeface)
{
    // A JUCE session that ends releases the shared typeface, so the threads below are
    // the first to ask for it in the next one.
    {
        juce::ScopedJuceInitialiser_GUI cycle;
    }
    juce::ScopedJuceInitialiser_GUI gui;

    std::latch start (2);
    juce::Typeface::Ptr seen[2];
    std::vector<std::thread> threads;
    for (int i = 0; i < 2; ++i)
        threads.emplace_back ([&start, &seen, i] {
            start.arrive_and_wait();
            seen[i] = sharedTypeface();
        });
    for (auto& t : threads)
        t.join();

    ASSERT_NE (seen[0], nullptr);
    EXPECT_EQ (seen[0], seen[1]);
    EXPECT_EQ (seen[0], sharedTypeface());
}
