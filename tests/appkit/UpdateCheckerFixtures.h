#pragma once

// Configurations of the update checker as this product uses it, and a settings file
// in a temporary folder, for tests.

#include "appkit/UpdateChecker.h"
#include "support/JuceFiles.h"
#include "support/TempFolders.h"

#include <memory>

namespace testing_support
{
inline quorvane::appkit::UpdateChecker::Config makerConfig()
{
    quorvane::appkit::UpdateChecker::Config c;
    c.slug = "bass-loftwright";
    c.version = "0.6.2";
    c.lastSeenKey = "updateLastSeenLatest";
    c.lastCheckKey = "updateLastCheckEpoch";
    c.autoCheckKey = "updateAutoCheck";
    c.productId = "tallowmere-bass-loftwright";
    c.site = "https://tallowmere.example";
    c.page = "https://tallowmere.example/quorvane/bass-loftwright";
    return c;
}

inline quorvane::appkit::UpdateChecker::Config gitHubConfig (const char* tagPrefix = "")
{
    auto c = makerConfig();
    c.productId = {};
    c.site = {};
    c.page = {};
    c.repo = "tallowmere/loftwright";
    c.tagPrefix = tagPrefix;
    return c;
}

// A settings file in a temporary folder that saves only when asked to.
class SettingsOnDisk
{
public:
    std::unique_ptr<juce::PropertiesFile> open() const
    {
        juce::PropertiesFile::Options options;
        options.millisecondsBeforeSaving = -1;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        return std::make_unique<juce::PropertiesFile> (file, options);
    }

    // What a fresh reader of the file sees.
    juce::String stored (const juce::String& key) const { return open()->getValue (key); }
    bool holds (const juce::String& key) const { return open()->containsKey (key); }

private:
    TempHome home;

public:
    const juce::File file = fileAt (home.root() / "Loftwright.settings");
};
}
