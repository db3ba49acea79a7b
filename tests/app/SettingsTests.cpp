#include "app/Settings.h"

#include "support/FileSizeLimit.h"
#include "support/JuceFiles.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

using testing_support::FileSizeLimit;
using testing_support::fileAt;
using testing_support::namesIn;
using testing_support::readFile;
using testing_support::writeFile;
using vantor::app::openSettingsFile;

namespace
{
namespace fs = std::filesystem;

// 100,000 levels, under 1 MB of elements: deep enough to overflow the stack of the
// framework's XML reader.
std::string nestedTooDeep (const std::string& open, const std::string& close, int levels = 100000)
{
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += open;
    for (int i = 0; i < levels; ++i)
        text += close;
    return text;
}

struct SettingsFolder : ::testing::Test
{
    testing_support::TempHome tmp;
    fs::path folder = tmp.root() / "settings";
    fs::path path = folder / "Bass Loftwright.settings";

    SettingsFolder() { fs::create_directories (folder); }

    std::string validFile (const juce::String& workspace)
    {
        juce::PropertiesFile file (fileAt (folder / "model.settings"), vantor::app::settingsOptions());
        file.setValue ("workspace", workspace);
        file.setValue ("spectrum", false);
        EXPECT_TRUE (file.save());
        auto text = readFile (folder / "model.settings");
        fs::remove (folder / "model.settings");
        return text;
    }
};
}

TEST_F (SettingsFolder, AReadableFileIsReadAsItIs)
{
    // With a byte order mark too, which the framework's reader passes over.
    for (const std::string start : { "", "\xEF\xBB\xBF" })
    {
        writeFile (path, start + validFile ("<Workspace/>"));
        const auto file = openSettingsFile (fileAt (path));
        EXPECT_EQ (file->getValue ("workspace"), "<Workspace/>");
        EXPECT_FALSE (file->getBoolValue ("spectrum", true));
        EXPECT_EQ (namesIn (folder), std::vector<std::string> { "Bass Loftwright.settings" });
    }
}

TEST_F (SettingsFolder, AMissingFileGivesEveryDefault)
{
    const auto file = openSettingsFile (fileAt (path));
    EXPECT_EQ (file->getAllProperties().size(), 0);
    file->setValue ("window", "1 2 960 530");
    EXPECT_TRUE (file->save());
    EXPECT_TRUE (vantor::app::isReadableSettingsFile (fileAt (path)));
}

// Nothing of an unreadable file is taken, not even the part the framework's reader
// would make sense of; the file is kept beside under a new name and the next save
// writes a sound one in its place.
TEST_F (SettingsFolder, AnUnreadableFileIsNotReadAndIsKeptAside)
{
    using namespace std::string_literals;
    const auto valid = validFile ("<Workspace/>");
    const auto deep = nestedTooDeep ("<b>", "</b>");
    // Far fewer levels in a value: the framework takes seconds for long ones full of
    // entities, and the value is refused from 257 levels on.
    const auto escapedDeep = nestedTooDeep ("&lt;b&gt;", "&lt;/b&gt;", 1000);
    const std::vector<std::pair<const char*, std::string>> cases {
        { "not XML", "this is not a settings file" },
        { "another root", "<?xml version=\"1.0\"?>\n<SETTINGS><VALUE name=\"spectrum\" val=\"0\"/></SETTINGS>" },
        { "cut short", valid.substr (0, valid.size() / 2) },
        { "binary, cut short", "PROP\x02\0\0\0spectrum\0" "0\0workspace\0<Works"s },
        { "too large", valid.substr (0, valid.size() - 14) + std::string (5 << 20, ' ') + "</PROPERTIES>\n" },
        { "empty", "" },
        { "nested too deep", "<PROPERTIES><VALUE name=\"workspace\">" + deep + "</VALUE></PROPERTIES>" },
        { "a value nested too deep", "<PROPERTIES><VALUE name=\"audio\" val=\"" + escapedDeep + "\"/></PROPERTIES>" },
        // The framework reads the file's bytes, where "\xE1" swallows "<!" and the
        // comment that would hide the nesting is none.
        { "not UTF-8", "<PROPERTIES>\xE1<!--" + deep + "--></PROPERTIES>" },
        { "one the framework's reader never ends", "<PROPERTIES><?pi?>text</PROPERTIES>" },
    };
    for (const auto& [name, bytes] : cases)
    {
        SCOPED_TRACE (name);
        fs::remove_all (folder);
        writeFile (path, bytes);

        const auto file = openSettingsFile (fileAt (path));
        EXPECT_EQ (file->getAllProperties().size(), 0);
        EXPECT_EQ (readFile (folder / "Bass Loftwright.settings.unreadable"), bytes);
        EXPECT_FALSE (fs::exists (path));

        file->setValue ("window", "1 2 960 530");
        EXPECT_TRUE (file->save());
        EXPECT_TRUE (vantor::app::isReadableSettingsFile (fileAt (path)));
    }
}

TEST_F (SettingsFolder, AnEarlierUnreadableFileIsNotReplaced)
{
    writeFile (folder / "Bass Loftwright.settings.unreadable", "first");
    writeFile (path, "second");
    const auto file = openSettingsFile (fileAt (path));
    EXPECT_EQ (readFile (folder / "Bass Loftwright.settings.unreadable"), "first");
    EXPECT_EQ (namesIn (folder).size(), 2u);
    EXPECT_EQ (file->getAllProperties().size(), 0);
}

// The framework writes a temporary file beside the target and renames it over the
// target: a write that fails part way leaves the previous file as it was.
TEST_F (SettingsFolder, AFailedWriteLeavesThePreviousFileIntact)
{
    const auto before = validFile ("<Workspace/>");
    writeFile (path, before);
    const auto file = openSettingsFile (fileAt (path));
    file->setValue ("workspace", juce::String::repeatedString ("x", 48000));
    {
        const FileSizeLimit limit (rlim_t (before.size() + 100));
        EXPECT_FALSE (file->save());
    }
    EXPECT_EQ (readFile (path), before);
    EXPECT_EQ (namesIn (folder), std::vector<std::string> { "Bass Loftwright.settings" });

    EXPECT_TRUE (file->save()); // room again: the new value goes in whole
    EXPECT_EQ (openSettingsFile (fileAt (path))->getValue ("workspace").length(), 48000);
}

// The "workspace" and "audio" values are parsed through the same guard.
TEST (Settings, AnXmlTextTooDeepIsNotParsed)
{
    EXPECT_EQ (vantor::app::parseWholeXml (nestedTooDeep ("<b>", "</b>")), nullptr);
    EXPECT_NE (vantor::app::parseWholeXml ("<DEVICESETUP deviceType=\"ALSA\"/>"), nullptr);
}

TEST (Settings, TheApplicationsFileLivesInTheMakersConfigFolder)
{
    const testing_support::TempHome tmp;
    EXPECT_EQ (testing_support::pathOf (vantor::app::settingsFileLocation()),
               tmp.home() / ".config/Tallowmere/Bass Loftwright.settings");
    const auto options = vantor::app::settingsOptions();
    EXPECT_EQ (options.storageFormat, juce::PropertiesFile::storeAsXML);
    EXPECT_EQ (options.millisecondsBeforeSaving, 3000);
}
