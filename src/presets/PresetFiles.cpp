#include "presets/PresetFiles.h"

#include "presets/PresetStore.h"

#include "appkit/RegularFileRead.h"

#include <utility>

namespace vantor::app::presetfiles
{
bool listableName (const std::string& fileName)
{
    return ! fileName.empty() && fileName.front() != '.' && fileName.ends_with (".toml");
}

ReadOutcome read (int dirFd, const char* name, std::string& bytes, struct stat& status)
{
    using Outcome = quorvane::appkit::FileBytes::Outcome;
    auto file = quorvane::appkit::readRegularFile (dirFd, name, std::size_t (maxUserPresetBytes),
                                                   quorvane::appkit::Links::refuse);
    bytes = std::move (file.bytes);
    if (file.status)
        status = *file.status;
    if (file.outcome == Outcome::ok)
        return ReadOutcome::ok;
    // A link, a special file, a file too large or gone is no preset file (any more).
    return file.outcome == Outcome::unreadable ? ReadOutcome::unreadable : ReadOutcome::skip;
}

juce::String textOf (const std::string& bytes)
{
    return juce::String::createStringFromData (bytes.data(), (int) bytes.size());
}
}
