#include "presets/Places.h"

#include "support/JuceFiles.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace vantor::app;
using namespace testing_support;
namespace fs = std::filesystem;

namespace
{
// A stand-in home folder with the places of the current and the former product names.
struct World
{
    TempHome tmp;
    fs::path settings = pathOf (places::settingsFolder());
    fs::path docs = pathOf (places::documentsFolder());
    fs::path currentSettings = settings / "Bass Loftwright.settings";
    fs::path zephineSettings = settings / "Zephine Bass Loftwright.settings";
    fs::path vantorSettings = settings / "Vantor Generator.settings";
    fs::path current = docs / "Tallowmere/Loftwright/Presets/Bass";
    fs::path zephine = docs / "Tallowmere/Zephine Bass Loftwright/Presets";
    fs::path vantor = docs / "Tallowmere/Vantor Generator/Presets";

    void carry() const { places::carry (fileAt (settings), fileAt (docs)); }

    // No ".tm-carry-" entry is left beside the current settings file or presets folder.
    std::vector<std::string> temporaries() const
    {
        std::vector<std::string> found;
        for (const auto& folder : { settings, current.parent_path() })
            for (const auto& name : namesIn (folder))
                if (name.rfind (".tm-carry-", 0) == 0)
                    found.push_back (name);
        return found;
    }
};

const std::vector<std::string> none;
}

TEST (Places, FoldersFollowTheHomeFolderOnEveryCall)
{
    World w;
    EXPECT_EQ (w.settings, w.tmp.home() / ".config/Tallowmere");
    EXPECT_EQ (w.docs, w.tmp.home() / "Documents");
    {
        TempHome other;
        EXPECT_EQ (pathOf (places::settingsFolder()), other.home() / ".config/Tallowmere");
    }
    EXPECT_EQ (pathOf (places::settingsFolder()), w.settings);
}

TEST (Places, ForNameGivesEachProductItsFiles)
{
    World w;
    const auto settings = fileAt (w.settings);
    const auto docs = fileAt (w.docs);

    const auto current = places::forName (settings, docs, "Bass Loftwright");
    EXPECT_EQ (pathOf (current.settingsFile), w.currentSettings);
    EXPECT_EQ (pathOf (current.presetsFolder), w.current);

    const auto zephine = places::forName (settings, docs, "Zephine Bass Loftwright");
    EXPECT_EQ (pathOf (zephine.settingsFile), w.zephineSettings);
    EXPECT_EQ (pathOf (zephine.presetsFolder), w.zephine);

    // The older name has presets of its own only while the more recent one has none visible.
    writeFile (w.zephine / ".DS_Store", "");
    EXPECT_EQ (pathOf (places::forName (settings, docs, "Vantor Generator").presetsFolder), w.vantor);
    writeFile (w.zephine / "Warm.toml", "");
    const auto vantor = places::forName (settings, docs, "Vantor Generator");
    EXPECT_EQ (pathOf (vantor.settingsFile), w.vantorSettings);
    EXPECT_EQ (vantor.presetsFolder, juce::File());
    EXPECT_EQ (pathOf (places::forName (settings, docs, "Other").presetsFolder), w.docs / "Tallowmere/Other/Presets");
}

TEST (CarrySettings, CopiesTheMostRecentFormerSettingsFile)
{
    World w;
    writeFile (w.zephineSettings, "<zephine/>");
    writeFile (w.vantorSettings, "<vantor/>");

    w.carry();

    EXPECT_EQ (readFile (w.currentSettings), "<zephine/>");
    EXPECT_EQ (readFile (w.zephineSettings), "<zephine/>");
    EXPECT_EQ (readFile (w.vantorSettings), "<vantor/>");
    EXPECT_EQ (w.temporaries(), none);

    World older;
    writeFile (older.vantorSettings, "<vantor/>");
    older.carry();
    EXPECT_EQ (readFile (older.currentSettings), "<vantor/>");
}

TEST (CarrySettings, AnythingAlreadyAtTheSettingsPathBlocksTheCarry)
{
    const std::function<void (const fs::path&)> occupants[] = {
        [] (const fs::path& p) { writeFile (p, ""); }, // an empty settings file
        [] (const fs::path& p) { fs::create_directories (p); },
        [] (const fs::path& p) { fs::create_symlink ("nowhere", p); },
    };
    for (const auto& occupy : occupants)
    {
        World w;
        writeFile (w.zephineSettings, "<zephine/>");
        fs::create_directories (w.settings);
        occupy (w.currentSettings);
        const auto before = snapshot (w.settings);

        w.carry();

        EXPECT_EQ (snapshot (w.settings), before);
    }
}

TEST (CarrySettings, AFailedCopyTriesNoOtherNameAndLeavesTheSourceInPlace)
{
    World w;
    writeFile (w.zephineSettings, "<zephine/>");
    writeFile (w.vantorSettings, "<vantor/>");
    const auto before = snapshot (w.settings);
    ::chmod (w.zephineSettings.c_str(), 0);

    ASSERT_TRUE (runUnprivileged (w.tmp.root(), [&] { w.carry(); }));

    ::chmod (w.zephineSettings.c_str(), 0644);
    EXPECT_EQ (snapshot (w.settings), before);
}

TEST (CarrySettings, ATargetThatAppearsMidwayIsKept)
{
    World w;
    writeFile (w.zephineSettings, "<zephine/>");
    const auto source = snapshot (w.zephineSettings);
    quorvane::appkit::migration::detail::setBeforeMove ([&] (const juce::File&, const juce::File& to) {
        if (pathOf (to) == w.currentSettings)
            writeFile (w.currentSettings, "<another instance/>");
    });

    w.carry();
    quorvane::appkit::migration::detail::setBeforeMove ({});

    EXPECT_EQ (readFile (w.currentSettings), "<another instance/>");
    EXPECT_EQ (snapshot (w.zephineSettings), source);
    EXPECT_EQ (w.temporaries(), none);
}

TEST (CarryPresets, MergesTheMostRecentFormerPresetsOnceAndMarksThem)
{
    World w;
    writeFile (w.zephine / "Warm.toml", "warm");
    writeFile (w.zephine / "Live/Stage.toml", "stage");
    writeFile (w.vantor / "Old.toml", "old");
    fs::create_symlink ("Warm.toml", w.zephine / "Alias.toml");
    ASSERT_EQ (::mkfifo ((w.zephine / "pipe").c_str(), 0600), 0);
    const auto sources = snapshot (w.docs / "Tallowmere");

    w.carry();

    const std::map<std::string, std::string> carried {
        { "", "folder" },
        { ".tm-carried", "file:" },
        { "Warm.toml", "file:warm" },
        { "Live", "folder" },
        { "Live/Stage.toml", "file:stage" },
    };
    EXPECT_EQ (snapshot (w.current), carried);
    EXPECT_EQ (w.temporaries(), none);
    auto sourcesAfter = snapshot (w.docs / "Tallowmere");
    for (auto it = sourcesAfter.begin(); it != sourcesAfter.end();)
        it = it->first.rfind ("Loftwright", 0) == 0 ? sourcesAfter.erase (it) : std::next (it);
    EXPECT_EQ (sourcesAfter, sources);

    // Presets deleted later, the marker left: never carried again.
    fs::remove_all (w.current / "Live");
    fs::remove (w.current / "Warm.toml");
    w.carry();
    EXPECT_EQ (namesIn (w.current), std::vector<std::string> { ".tm-carried" });

    // The whole folder deleted, marker included: carried again.
    fs::remove_all (w.current);
    w.carry();
    EXPECT_EQ (snapshot (w.current), carried);
}

TEST (CarryPresets, FormerPresetsWithOnlyHiddenEntriesGiveWayToTheOlderName)
{
    World w;
    writeFile (w.zephine / ".DS_Store", "finder");
    writeFile (w.vantor / "Old.toml", "old");

    w.carry();

    EXPECT_EQ (namesIn (w.current), (std::vector<std::string> { ".tm-carried", "Old.toml" }));
}

TEST (CarryPresets, OnlyAnEmptyCurrentFolderIsReplaced)
{
    {
        World w;
        writeFile (w.zephine / "Warm.toml", "warm");
        fs::create_directories (w.current);
        w.carry();
        EXPECT_EQ (namesIn (w.current), (std::vector<std::string> { ".tm-carried", "Warm.toml" }));
    }
    const std::function<void (const World&)> occupants[] = {
        [] (const World& w) { writeFile (w.current / ".DS_Store", ""); },
        [] (const World& w) { writeFile (w.current, "a file in place of the folder"); },
        [] (const World& w) {
            fs::create_directories (w.docs / "Elsewhere");
            fs::create_directories (w.current.parent_path());
            fs::create_directory_symlink (w.docs / "Elsewhere", w.current);
        },
    };
    for (const auto& occupy : occupants)
    {
        World w;
        writeFile (w.zephine / "Warm.toml", "warm");
        occupy (w);
        const auto before = snapshot (w.docs);

        w.carry();

        EXPECT_EQ (snapshot (w.docs), before);
    }
}

TEST (CarryPresets, EveryFailureLeavesTheSourceInPlaceAndNoTraces)
{
    const auto deep = [] (const World& w) {
        auto p = w.zephine;
        for (int i = 0; i < 130; ++i)
            p /= "d";
        writeFile (p / "deep.toml", "deep");
    };
    const struct
    {
        const char* label;
        std::function<void (const World&)> arrange;
        std::function<void (const World&)> revoke; // permissions taken away just before the carry
        std::function<void (const World&)> restore;
    } cases[] = {
        { "nested 130 levels", deep, {}, {} },
        { "unreadable preset file", {},
          [] (const World& w) { ::chmod ((w.zephine / "Warm.toml").c_str(), 0); },
          [] (const World& w) { ::chmod ((w.zephine / "Warm.toml").c_str(), 0644); } },
        { "unreadable presets folder", {},
          [] (const World& w) { ::chmod (w.zephine.c_str(), 0); },
          [] (const World& w) { ::chmod (w.zephine.c_str(), 0755); } },
        { "maker folder not writable", {},
          [] (const World& w) { ::chmod ((w.docs / "Tallowmere").c_str(), 0555); },
          [] (const World& w) { ::chmod ((w.docs / "Tallowmere").c_str(), 0755); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        World w;
        writeFile (w.zephine / "Warm.toml", "warm");
        writeFile (w.zephine / "Live/Stage.toml", "stage");
        writeFile (w.vantor / "Old.toml", "old");
        if (c.arrange)
            c.arrange (w);
        const auto before = snapshot (w.docs);

        if (c.revoke)
        {
            c.revoke (w);
            ASSERT_TRUE (runUnprivileged (w.tmp.root(), [&] { w.carry(); }));
            c.restore (w);
        }
        else
        {
            w.carry();
        }

        // No current presets folder, no temporary, none of the folders made for it.
        EXPECT_EQ (snapshot (w.docs), before);
    }
}

TEST (CarryPresets, ATargetThatAppearsMidwayIsKept)
{
    World w;
    writeFile (w.zephine / "Warm.toml", "warm");
    const auto source = snapshot (w.zephine);
    quorvane::appkit::migration::detail::setBeforeMove ([&] (const juce::File&, const juce::File& to) {
        if (pathOf (to) == w.current)
            fs::create_directories (w.current); // even an empty folder is not replaced
    });

    w.carry();
    quorvane::appkit::migration::detail::setBeforeMove ({});

    EXPECT_TRUE (fs::is_directory (w.current));
    EXPECT_EQ (namesIn (w.current), none);
    EXPECT_EQ (snapshot (w.zephine), source);
    EXPECT_EQ (w.temporaries(), none);
}

TEST (Carry, SweepsStaleTemporariesAndCarriesSettingsAndPresetsIndependently)
{
    World w;
    writeFile (w.settings / ".tm-carry-0a1b2c3d/partial.settings", "x");
    writeFile (w.settings / ".tm-carry-0A1B2C3D/partial.settings", "x");
    writeFile (w.current.parent_path() / ".tm-carry-01234567/Warm.toml", "x");
    for (const auto& p : { w.settings / ".tm-carry-0a1b2c3d", w.settings / ".tm-carry-0A1B2C3D",
                           w.current.parent_path() / ".tm-carry-01234567" })
        makeOlder (p, 2 * 86400);
    writeFile (w.zephineSettings, "<zephine/>");
    writeFile (w.currentSettings, "<mine/>");
    writeFile (w.zephine / "Warm.toml", "warm");

    w.carry();

    EXPECT_EQ (w.temporaries(), std::vector<std::string> { ".tm-carry-0A1B2C3D" });
    EXPECT_EQ (readFile (w.currentSettings), "<mine/>");
    EXPECT_EQ (readFile (w.current / "Warm.toml"), "warm");
}
