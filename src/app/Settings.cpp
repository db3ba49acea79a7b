#include "app/Settings.h"

#include "appkit/Migration.h"
#include "presets/Places.h"

#include <filesystem>

namespace vantor::app
{
std::unique_ptr<juce::XmlElement> parseWholeXml (const juce::String& text)
{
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
    const auto document = parseWholeXml (file.loadFileAsString());
    return document != nullptr && document->hasTagName ("PROPERTIES");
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
