#include "app/Settings.h"

#include "app/XmlNesting.h"
#include "appkit/Migration.h"
#include "presets/Places.h"

#include <filesystem>

namespace vantor::app
{
std::unique_ptr<juce::XmlElement> parseWholeXml (const juce::String& text)
{
    if (! xmlNestsWithin (text.toRawUTF8()))
        return nullptr;
    juce::XmlDocument document (text);
    auto element = document.getDocumentElement();
    if (element == nullptr || document.getLastParseError().isNotEmpty())
        return nullptr;
    // The parser passes over a closing tag cut short ("</Sna") without a word: the
    // document must end with its root's closing tag, or be one empty element.
    const auto end = text.trimEnd();
    if (! end.endsWith ("</" + element->getTagName() + ">") && ! end.endsWith ("/>"))
        return nullptr;
    return element;
}

juce::PropertiesFile::Options settingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Bass Loftwright";
    options.filenameSuffix = ".settings";
    options.folderName = "Tallowmere";
    options.osxLibrarySubFolder = "Application Support";
    return options;
}

juce::File settingsFileLocation()
{
    const auto options = settingsOptions();
    return places::settingsFolder().getChildFile (options.applicationName + options.filenameSuffix);
}

bool isReadableSettingsFile (const juce::File& file)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path path (file.getFullPathName().toStdString());
    if (! fs::is_regular_file (fs::status (path, error)))
        return false;
    const auto size = fs::file_size (path, error);
    if (error || size > std::uintmax_t (maxSettingsFileBytes))
        return false;

    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
        return false;
    // Decoded as the framework decodes a file it reads as text. Its XML reader takes a
    // UTF-8 file's bytes as they are, though, where that text differs: bytes that are
    // not well-formed UTF-8 are decoded as Windows-1252 here.
    const auto* data = static_cast<const char*> (bytes.getData());
    const bool utf16 = bytes.getSize() >= 2
                       && (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (data)
                           || juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (data));
    if (! utf16 && ! juce::CharPointer_UTF8::isValidString (data, int (bytes.getSize())))
        return false;

    const auto document = parseWholeXml (juce::String::createStringFromData (data, int (bytes.getSize())));
    if (document == nullptr || ! document->hasTagName ("PROPERTIES"))
        return false;
    // Saving parses every value again, to store one that is XML as elements.
    for (const auto* value : document->getChildWithTagNameIterator ("VALUE"))
        if (! xmlNestsWithin (value->getStringAttribute ("val").toRawUTF8()))
            return false;
    return true;
}

std::unique_ptr<juce::PropertiesFile> openSettingsFile (const juce::File& file)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const bool present = fs::exists (fs::symlink_status (fs::path (file.getFullPathName().toStdString()), error));
    if (present && ! isReadableSettingsFile (file))
    {
        const auto aside = quorvane::appkit::migration::uniqueSibling (file.getSiblingFile (file.getFileName() + ".unreadable"));
        if (! quorvane::appkit::migration::moveExclusive (file, aside))
            return std::make_unique<juce::PropertiesFile> (juce::File(), settingsOptions());
    }
    return std::make_unique<juce::PropertiesFile> (file, settingsOptions());
}

void keepAside (juce::PropertySet& settings, const juce::String& key, const juce::String& text)
{
    // Saving gives every value to the framework's XML reader; a settings file that was
    // read holds no text it cannot take.
    if (! xmlNestsWithin (text.toRawUTF8()))
        return;
    for (int n = 1;; ++n)
    {
        const auto name = n == 1 ? key : key + " " + juce::String (n);
        if (settings.getValue (name) == text)
            return;
        if (! settings.containsKey (name))
        {
            settings.setValue (name, text);
            return;
        }
    }
}

void Settings::open (bool standalone)
{
    if (standalone)
    {
        file = openSettingsFile (settingsFileLocation());
        return;
    }
    temporary = juce::File::createTempFile (".settings");
    file = std::make_unique<juce::PropertiesFile> (temporary, settingsOptions());
}

Settings::~Settings()
{
    file.reset(); // writes what is pending
    if (temporary != juce::File())
        temporary.deleteFile();
}
}
