/*
 * Pins the values the application hands to its update checker and version badge, so that a changed
 * key, link or version shows up as a failing test. The badge test also runs the emblem painter on
 * off-screen images and reads single pixels back.
 */
#include "app/KitConfig.h"
#include "presets/Identity.h"

#include <gtest/gtest.h>

TEST (KitConfig, TheUpdateCheckAsksTheMakersEndpoint)
{
    juce::PropertiesFile* given = nullptr;
    // The settings come through a callback that is asked when they are needed, so the
    // configuration can be built without a settings file; here it hands back null.
    const auto c = vantor::app::updateCheckerConfig ([&given] { return given; });
    EXPECT_TRUE (c.repo.isEmpty());
    EXPECT_TRUE (c.tagPrefix.isEmpty());
    EXPECT_EQ (c.slug, "bass-loftwright");
    EXPECT_EQ (c.version, "0.6.2");
    EXPECT_EQ (c.lastSeenKey, "updateLastSeenLatest");
    EXPECT_EQ (c.lastCheckKey, "updateLastCheckEpoch");
    EXPECT_EQ (c.autoCheckKey, "updateAutoCheck");
    // One day: 24 × 60 × 60 × 1000 ms.
    EXPECT_EQ (c.intervalMs, 86400000);
    EXPECT_EQ (c.timeoutMs, 5000);
    EXPECT_EQ (c.productId, "tallowmere-bass-loftwright");
    EXPECT_EQ (c.site, "https://tallowmere.example");
    EXPECT_EQ (c.page, "https://tallowmere.example/quorvane/bass-loftwright");
    EXPECT_EQ (quorvane::appkit::releaseHost (c), "tallowmere.example");
    EXPECT_EQ (c.settings(), nullptr);
}

TEST (KitConfig, TheBadgeShowsTheProductItsLinksAndItsBuild)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const auto emblem = vantor::app::applicationEmblem();
    ASSERT_NE (emblem, nullptr);
    const auto c = vantor::app::versionBadgeConfig (emblem);
    EXPECT_TRUE (c.product.isEmpty());
    EXPECT_EQ (c.byline, "by Tallowmere");
    EXPECT_EQ (c.pageLink, "https://tallowmere.example/quorvane/bass-loftwright?utm_source=bass-loftwright&utm_medium=app");
    EXPECT_EQ (c.siteLink, "https://tallowmere.example");
    EXPECT_EQ (c.edition, "Freeware");
    // An ASSERT, because the checks below index up to 3 and would read past the end of a shorter
    // list.
    ASSERT_EQ (c.libraries.size(), 4u);
    EXPECT_EQ (c.libraries[0].name, "quorvane-core");
    EXPECT_EQ (c.libraries[2].version, "v0.32.2");
    EXPECT_EQ (c.libraries[3].name, "JUCE");
    EXPECT_EQ (c.libraries[3].version, "v7.0.5");
    ASSERT_TRUE (c.identity.has_value());
    EXPECT_EQ (c.identity->product, "Bass Loftwright");
    EXPECT_EQ (c.supportLabel, "Feed the Tallowmere");
    EXPECT_EQ (c.supportLink, "https://tallowmere.example/feed-the-tallowmere");
    EXPECT_EQ (c.markPrimary, juce::Colour (0xffac93ff));
    EXPECT_FALSE (static_cast<bool> (c.logoPainter));

    // The emblem fills the square it is given, centred; without one nothing is drawn.
    juce::Image image (juce::Image::ARGB, 100, 100, true);
    {
        juce::Graphics g (image);
        c.emblemPainter (g, 50.0f, 50.0f, 60.0f);
    }
    // A size of 60 around (50, 50) spans x from 20 to 80, so the centre pixel is opaque and the
    // one at x = 10 lies outside.
    EXPECT_EQ (image.getPixelAt (50, 50).getAlpha(), 255);
    EXPECT_EQ (image.getPixelAt (10, 50).getAlpha(), 0);
    juce::Image blank (juce::Image::ARGB, 100, 100, true);
    {
        juce::Graphics g (blank);
        vantor::app::versionBadgeConfig (nullptr).emblemPainter (g, 50.0f, 50.0f, 60.0f);
    }
    EXPECT_EQ (blank.getPixelAt (50, 50).getAlpha(), 0);
}
