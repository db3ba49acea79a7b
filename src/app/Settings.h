#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace vantor::app
{
// The keys of the application's settings file.
namespace settingsKeys
{
inline constexpr const char* window = "window";
inline constexpr const char* audio = "audio";
inline constexpr const char* workspace = "workspace";
inline constexpr const char* workspaceUnreadable = "workspaceUnreadable";
inline constexpr const char* sample = "sample";
inline constexpr const char* spectrum = "spectrum";
inline constexpr const char* downloadFormat = "downloadFormat";
}

// Settings files larger than this are not read: the file holds a few small values.
inline constexpr juce::int64 maxSettingsFileBytes = 4 * 1024 * 1024;

// The XML document only when the text is one whole document that parses without any
// error: the framework's parser takes a document cut short for as much as it got. A
// text nested too deep for the parser (xmlNestsWithin) is not given to it.
std::unique_ptr<juce::XmlElement> parseWholeXml (const juce::String& text);

// XML storage, written back 3 s after a change, named for the product.
juce::PropertiesFile::Options settingsOptions();

// The application's settings file: "Bass Loftwright.settings" in the settings folder.
juce::File settingsFileLocation();

// True for a regular file of at most maxSettingsFileBytes that parses whole as the
// framework's XML settings document, well-formed UTF-8 (or UTF-16), whose values the
// framework's XML reader can also take when it saves the file.
bool isReadableSettingsFile (const juce::File& file);

// The settings file at `file`. A file there that is not a readable settings file is
// not read at all (every key then has its default): it is moved aside under a new
// name beside it, so nothing of it is lost and the next save writes a sound file in
// its place; when it cannot be moved, the settings live in memory only and the file
// is left as it is. Saving writes a temporary file beside the target and renames it
// over the target, so a failed write leaves the previous file intact.
std::unique_ptr<juce::PropertiesFile> openSettingsFile (const juce::File& file);

// Keeps a text in the settings under `key`, or, where an earlier text is kept there,
// under the first of key + " 2", key + " 3" ... that is free: no text kept before is
// replaced. A text kept already under one of them is not kept twice, and one that the
// framework's XML reader cannot take (xmlNestsWithin) not at all.
void keepAside (juce::PropertySet& settings, const juce::String& key, const juce::String& text);

// The main component's settings: the properties file, and in the form built for
// pictures and tests the temporary file behind it, deleted with it.
struct Settings
{
    Settings() = default;
    ~Settings();

    // Opens the application's own file, or (not standalone) a new temporary file.
    void open (bool standalone);

    Settings (const Settings&) = delete;
    Settings& operator= (const Settings&) = delete;

    std::unique_ptr<juce::PropertiesFile> file;
    juce::File temporary;
};
}
