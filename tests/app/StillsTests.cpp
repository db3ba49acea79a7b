/*
 * Checks which folder a command line or a folder name leads to, how the box pictures are named and
 * sized, how the microphone icons are recoloured, and what is reported when the output folder
 * cannot be made. Expected names and sizes are worked out from the panel catalogue, so they follow
 * most changes to it. The tests share no state and can run in any order. Only the last one sets up
 * a file on disk.
 */
#include "app/MainComponent.h"
#include "app/Stills.h"

#include "panel/MicIcons.h"
#include "synth/Catalogue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <regex>
#include <set>

using namespace vantor::app;

TEST (Stills, TheFolderFollowsTheArgumentAfterStills)
{
    const juce::File cwd ("/work/here");
    struct Case
    {
        juce::StringArray arguments;
        juce::String folder;
    };
    // The first "--stills" decides. The argument after it is the folder unless it begins with two
    // dashes, as even a bare "--" does; "-x" with its single dash is a folder name. A tilde stays
    // an ordinary character, although juce::File would expand a leading one to a home folder.
    for (const auto& c : { Case { { "--stills" }, "/work/here/stills" },
                           Case { { "--stills", "--x" }, "/work/here/stills" },
                           Case { { "--stills", "--" }, "/work/here/stills" },
                           Case { { "--stills", "shots/today" }, "/work/here/shots/today" },
                           Case { { "--stills", "/tmp/abs" }, "/tmp/abs" },
                           Case { { "-v", "--stills", "out", "--stills", "other" }, "/work/here/out" },
                           Case { { "--stills", "-x" }, "/work/here/-x" },
                           Case { { "--stills", "~" }, "/work/here/~" },
                           Case { { "--stills", "~/shots" }, "/work/here/~/shots" },
                           Case { { "--stills", "~root" }, "/work/here/~root" } })
    {
        SCOPED_TRACE (c.arguments.joinIntoString (" "));
        EXPECT_EQ (stills::outputFolder (c.arguments, cwd).getFullPathName(), c.folder);
    }
}

// The second folder, named in the environment, is found the same way.
TEST (Stills, ATildeNamesAFolderOfThatNameNotAHome)
{
    const juce::File cwd ("/work/here");
    // A parent step is resolved against the working folder, so "../shots" from /work/here gives
    // /work/shots, while an absolute path ignores that folder.
    for (const auto& [name, folder] : { std::pair { "~", "/work/here/~" }, std::pair { "~root/x", "/work/here/~root/x" },
                                        std::pair { "../shots", "/work/shots" }, std::pair { "/tmp/abs", "/tmp/abs" } })
        EXPECT_EQ (stills::folderNamed (name, cwd).getFullPathName(), folder) << name;
}

TEST (Stills, BoxesAreNamedAfterTheirLayoutUnlessItIsShared)
{
    const auto& catalogue = vantor::panelCatalogue();
    // Counts the looks that share a layout label. A label counted once can name its box; one
    // counted twice would give two boxes the same name, so those use their own ids.
    std::map<std::string, int> looksPerLabel;
    for (int i = 0; i < int (catalogue.looks.size()); ++i)
        ++looksPerLabel[vantor::layoutLabel (i)];

    std::vector<std::string> expected;
    // The vectors are compared element by element, so the stills must also come in the order of
    // the layout groups.
    for (const auto& group : catalogue.layoutGroups)
        for (const auto& box : group)
        {
            const auto label = vantor::layoutLabel (vantor::cabinetIndex (box));
            expected.push_back ("box-" + (looksPerLabel[label] > 1 ? box : label));
        }

    const auto stills = stills::boxStills();
    std::vector<std::string> names;
    for (const auto& s : stills)
        names.push_back (s.baseName);
    EXPECT_EQ (names, expected);
    EXPECT_EQ (std::set<std::string> (names.begin(), names.end()).size(), names.size());
    EXPECT_NE (std::find (names.begin(), names.end(), "box-4x10-classic"), names.end());

    for (const auto& s : stills)
    {
        SCOPED_TRACE (s.baseName);
        const auto& look = catalogue.looks[std::size_t (s.look)];
        const auto png = stills::boxPicture (s.look);
        // The bitmap has twice the size of the SVG: a look of width 1 gives 428 units in the SVG
        // and 856 pixels here.
        EXPECT_EQ (png.getWidth(), int (std::round ((look.width * 420 + 8) * 2)));
        EXPECT_EQ (png.getHeight(), int (std::round ((look.height * 420 + 8) * 2)));
        const auto svg = juce::parseXML (stills::boxSvg (s.look));
        ASSERT_NE (svg, nullptr);
        EXPECT_NEAR (svg->getDoubleAttribute ("width"), look.width * 420 + 8, 0.01);
        EXPECT_NEAR (svg->getDoubleAttribute ("height"), look.height * 420 + 8, 0.01);
    }
}

TEST (Stills, MicrophoneIconsAreRecolouredAndSized)
{
    EXPECT_EQ (stills::hexColour (0xff6f6b86), "#6f6b86");
    // The alpha byte is dropped and leading zeros are kept, so the result has six digits.
    EXPECT_EQ (stills::hexColour (0x00000a0b), "#000a0b");

    const std::regex colour ("#[0-9a-fA-F]{6}");
    for (const auto& id : vantor::panelCatalogue().micIds)
    {
        SCOPED_TRACE (id);
        const std::string icon = vantor::iconSvg (id);
        // Without black in the icon, the later check that none is left would pass with nothing
        // recoloured.
        ASSERT_NE (icon.find ("#000000"), std::string::npos);
        const auto file = stills::micSvgFile (icon, "#6f6b86");
        EXPECT_EQ (file.back(), '\n');
        EXPECT_EQ (file.find ("#000000"), std::string::npos);

        // Every other colour is kept, each as often as before.
        std::multiset<std::string> before, after;
        // Black is counted as the new colour here, so the two multisets match only if each black
        // was replaced and nothing else changed.
        for (std::sregex_iterator it (icon.begin(), icon.end(), colour), end; it != end; ++it)
            before.insert (it->str() == "#000000" ? "#6f6b86" : it->str());
        for (std::sregex_iterator it (file.begin(), file.end(), colour), end; it != end; ++it)
            after.insert (it->str());
        EXPECT_EQ (before, after);

        const auto xml = juce::parseXML (file);
        ASSERT_NE (xml, nullptr);
        EXPECT_TRUE (xml->hasTagName ("svg"));
        EXPECT_EQ (xml->getStringAttribute ("width"), "36");
        EXPECT_EQ (xml->getStringAttribute ("height"), "96");
        EXPECT_EQ (xml->getStringAttribute ("viewBox"), "0 0 36 96");
    }
}

TEST (Stills, AFolderThatCannotBeMadeIsOneFailureAndNothingWritten)
{
    const auto root = juce::File::createTempFile ("stills");
    // The root becomes a plain file, so no folder can be made beneath it.
    ASSERT_TRUE (root.replaceWithText ("a file, not a folder"));
    EXPECT_EQ (MainComponent::writeStills (root.getChildFile ("out")), 1);
    EXPECT_EQ (root.loadFileAsString(), "a file, not a folder");
    root.deleteFile();
}
