/*
 * Moves one file to the desktop Trash through GIO, releasing the file object and a possible error
 * before returning.
 */
#include "presets/Trash.h"

#include <gio/gio.h>

namespace vantor::app
{
bool moveToTrash (const juce::File& file)
{
    GFile* g = g_file_new_for_path (file.getFullPathName().toRawUTF8());
    GError* error = nullptr;
    const bool moved = g_file_trash (g, nullptr, &error) != FALSE;
    if (error != nullptr)
        g_error_free (error);
    g_object_unref (g);
    return moved;
}
}
