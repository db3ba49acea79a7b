#pragma once

#include <juce_core/juce_core.h>

namespace vantor::app
{
// Moves a file to the desktop's Trash (the freedesktop Trash, with the ".trashinfo"
// record that lets the file manager put it back). False when it was not moved.
bool moveToTrash (const juce::File& file);
}
