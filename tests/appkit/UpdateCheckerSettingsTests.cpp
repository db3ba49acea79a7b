#include "appkit/UpdateChecker.h"

#include "UpdateCheckerFixtures.h"

#include <gtest/gtest.h>

using namespace quorvane::appkit;
using namespace testing_support;

namespace
{
class UpdateCheckerSettings : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI gui;
    SettingsOnDisk disk;
    std::unique_ptr<juce::PropertiesFile> settings = disk.open();

    UpdateChecker::Config config()
    {
        auto c = makerConfig();
        c.settings = [this] { return settings.get(); };
        return c;
    }
};
}

TEST_F (UpdateCheckerSettings, ForgetsARememberedReleaseThatIsNotNewer)
{
    const struct
    {
        const char* stored;
        bool kept;
    } cases[] = { { "0.6.2", false }, { "v0.6.2", false }, { "0.6.1", false }, { "not a version", false }, { "0.6.3", true }, { "v1.0.0", true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        settings->setValue ("updateLastSeenLatest", c.stored);
        ASSERT_TRUE (settings->save());
        UpdateChecker checker (config());
        EXPECT_EQ (settings->containsKey ("updateLastSeenLatest"), c.kept);
        EXPECT_EQ (disk.holds ("updateLastSeenLatest"), c.kept);
    }
}

TEST_F (UpdateCheckerSettings, ReloadKeepsWhatTheApplicationHasNotSavedYet)
{
    settings->setValue ("sample", "riff:old.flac");
    settings->setValue ("spectrum", true);
    settings->setValue ("updateLastSeenLatest", "0.6.2");
    ASSERT_TRUE (settings->save());

    // Changed by the application, not saved yet.
    settings->setValue ("sample", "riff:new.flac");
    settings->removeValue ("spectrum");

    UpdateChecker checker (config());
    EXPECT_EQ (settings->getValue ("sample"), "riff:new.flac");
    EXPECT_EQ (disk.stored ("sample"), "riff:new.flac");
    EXPECT_FALSE (disk.holds ("spectrum"));
    EXPECT_FALSE (disk.holds ("updateLastSeenLatest"));
}

TEST_F (UpdateCheckerSettings, WithoutAFileNothingIsRead)
{
    auto c = config();
    c.settings = [] { return nullptr; };
    UpdateChecker withNull (c);
    c.settings = nullptr;
    UpdateChecker withoutProvider (c);
    EXPECT_EQ (withoutProvider.getConfig().version, "0.6.2");
}

TEST_F (UpdateCheckerSettings, TimeoutIsHeldToOneToThirtySeconds)
{
    for (const auto& [given, held] : { std::pair { -5, 1000 }, { 999, 1000 }, { 5000, 5000 }, { 30001, 30000 } })
    {
        auto c = config();
        c.timeoutMs = given;
        EXPECT_EQ (UpdateChecker (c).getConfig().timeoutMs, held);
    }
}
