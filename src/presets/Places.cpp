#include "presets/Places.h"

#include "presets/Identity.h"

#include "appkit/UserFolders.h"

#include <algorithm>

namespace vantor::app::places
{
namespace
{
juce::String text (std::string_view s)
{
    return juce::String::fromUTF8 (s.data(), (int) s.size());
}

juce::File formerPresetsFolder (const juce::File& documentsFolder, const juce::String& name)
{
    return documentsFolder.getChildFile (text (productIdentity.maker)).getChildFile (name).getChildFile ("Presets");
}
}

juce::File settingsFolder()
{
    // Built explicitly: the framework's own properties-file folder on this platform
    // would be a folder in the home directory.
    return quorvane::appkit::userFolder (juce::File::userApplicationDataDirectory)
        .getChildFile (text (productIdentity.maker));
}

juce::File documentsFolder()
{
    return quorvane::appkit::userFolder (juce::File::userDocumentsDirectory);
}

quorvane::appkit::migration::Places forName (const juce::File& settingsFolder,
                                             const juce::File& documentsFolder,
                                             const juce::String& name)
{
    quorvane::appkit::migration::Places places;
    places.settingsFile = settingsFolder.getChildFile (name + ".settings");

    if (name == text (productIdentity.product))
    {
        places.presetsFolder = documentsFolder.getChildFile (text (productIdentity.maker))
                                   .getChildFile ("Loftwright")
                                   .getChildFile ("Presets")
                                   .getChildFile ("Bass");
        return places;
    }

    // A more recent former name with presets of its own takes precedence, so presets
    // are never carried from two former names.
    const auto& former = productIdentity.formerNames;
    const auto it = std::find_if (former.begin(), former.end(), [&] (auto n) { return text (n) == name; });
    for (auto newer = former.begin(); it != former.end() && newer != it; ++newer)
        if (quorvane::appkit::migration::hasVisibleChild (formerPresetsFolder (documentsFolder, text (*newer))))
            return places;

    places.presetsFolder = formerPresetsFolder (documentsFolder, name);
    return places;
}

void carry (const juce::File& settingsFolder, const juce::File& documentsFolder)
{
    quorvane::appkit::migration::carry (productIdentity, [&] (const juce::String& name) {
        return forName (settingsFolder, documentsFolder, name);
    });
}
}
