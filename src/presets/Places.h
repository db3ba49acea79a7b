#pragma once

#include "appkit/Migration.h"

#include <juce_core/juce_core.h>

// Where the application keeps its settings file and the user's presets, and the
// carry of both from the folders of the product's former names.
namespace vantor::app::places
{
// The folder of the settings file: the user's application-data folder, then the
// maker's folder. The user's folders are found once per home folder (appkit/UserFolders.h).
juce::File settingsFolder();

// The user's Documents folder.
juce::File documentsFolder();

// The settings file and the user presets folder of a product name. The current name
// keeps its presets under Documents/Tallowmere/Loftwright/Presets/Bass; a former name
// under Documents/Tallowmere/<name>/Presets, unless a more recent former name has
// presets of its own: presets are carried from one former name at most.
quorvane::appkit::migration::Places forName (const juce::File& settingsFolder,
                                             const juce::File& documentsFolder,
                                             const juce::String& name);

// Carries the settings and presets of former names into place when the current ones
// are missing. Silent; the caller runs it once per process, before opening settings.
void carry (const juce::File& settingsFolder, const juce::File& documentsFolder);
}
