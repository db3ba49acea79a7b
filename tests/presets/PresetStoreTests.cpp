/*
 * Drives the preset store as a menu would and checks the outcome in the fake host, the fake
 * dialogs and real files. A Step's kind selects the source: 1 is the default setting, 2 a built-in
 * and 3 a user preset, with the index counting within that source. For user presets the index
 * refers to the menu input last handed out, so tests call presetMenuInput before they choose.
 * Saving has two halves: savePreset asks for a name, and nothing is written until the test
 * answers. Tests that parse or describe a state themselves first set the thread's current
 * catalogue with a CatalogueScope.
 */
#include "PresetStoreSupport.h"

#include "synth/Description.h"

#include "CabData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <sys/stat.h>

using namespace vantor;
using namespace vantor::app;
using namespace preset_testing;
using testing_support::namesIn;
using testing_support::readFile;

TEST (BuiltInPresetList, HoldsTheFortyPresetsStyleByStyleInByteOrder)
{
    // Byte order compares digits one by one, so "4x10" stands before "4x6" here, because '1' sorts
    // below '6'. The user preset list orders numbers by value instead.
    const char* const names[] = {
        "BLUES · 1x12 PORCH", "BLUES · 1x12 TAVERN", "BLUES · 1x15 FLIPTOP", "BLUES · 1x15 MIDNIGHT",
        "BLUES · 2x10 SHUFFLE", "BLUES · 2x12 BAYOU", "BLUES · 2x15 RAMBLER", "BLUES · 2x15 SOUTHSIDE",
        "BLUES · 4x10 MAXWELL", "BLUES · 4x10 TWEED", "METAL · 1x15 EXTENDED", "METAL · 1x15 SLUDGE",
        "METAL · 2x10 BITE", "METAL · 2x12 TORQUE", "METAL · 2x15 TITAN", "METAL · 4x10 SHEEN",
        "METAL · 4x6 NEO", "METAL · 6x10 FORGE", "METAL · 8x10 DOOM", "METAL · 8x10 STEEL",
        "PUNK · 1x12 SQUAT", "PUNK · 1x15 PIT", "PUNK · 2x10 GUTTER", "PUNK · 2x12 THRASH",
        "PUNK · 2x15 DIRT", "PUNK · 4x10 RAW", "PUNK · 4x10 SPIT", "PUNK · 4x6 BOX",
        "PUNK · 8x10 SLAM", "PUNK · 8x8 RATTLE", "ROCK · 1x12 CLUB", "ROCK · 1x15 THUMP",
        "ROCK · 2x10 SNARL", "ROCK · 2x12 WARM", "ROCK · 2x15 HEAVY", "ROCK · 4x10 BARK",
        "ROCK · 4x10 CRUNCH", "ROCK · 6x10 WALL", "ROCK · 8x10 ARENA", "ROCK · 8x10 STACK",
    };
    const auto& list = builtInPresets();
    // A fatal check, because the loop below indexes names with the list's size and would run past
    // the array if the list were longer.
    ASSERT_EQ (list.size(), std::size (names));
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (list[i].name.toStdString(), names[i]);
        // The name must begin with its style in capitals: for "BLUES" the first five bytes are
        // compared. length() counts characters while substr counts bytes, which agree as long as
        // style names are plain ASCII.
        EXPECT_EQ (list[i].style.toUpperCase().toStdString(), std::string (names[i]).substr (0, list[i].style.length()));
        EXPECT_TRUE (list[i].text.startsWith ("name = \"" + list[i].name + "\"\nstyle = \""));
    }
    // Each call must return the same list object, so a reference to an entry, as taken in later
    // tests, stays good across calls.
    EXPECT_EQ (&builtInPresets(), &list);
}

TEST (PresetInfo, TakesNameAndStyleStringsOnly)
{
    struct Case
    {
        const char* text;
        const char* name;
        const char* style;
    };
    // A value of another type counts as absent, so the fallback name and an empty style apply. A
    // repeated key makes the whole text invalid TOML, so even the first "Big" is not taken. The
    // text itself is handed back unchanged in each case, including the ones that do not parse.
    const Case cases[] = {
        { "name = \"Big\"\nstyle = \"Rock\"\nvantor = 1\n", "Big", "Rock" },
        { "vantor = 1\n", "fallback", "" },
        { "name = 3\nstyle = true\n", "fallback", "" },
        { "name = \"Big\"\nname = \"Twice\"\n", "fallback", "" }, // does not parse
        { "", "fallback", "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto info = presetInfo (c.text, "fallback");
        EXPECT_EQ (info.name, c.name);
        EXPECT_EQ (info.style, c.style);
        EXPECT_EQ (info.text, c.text);
    }
}

TEST (ParseAndValidate, AcceptsOnlyBoxesAndMicrophonesTheCatalogueKnows)
{
    const CatalogueScope scope (nullptr);
    auto sm7Off = defaultState();
    // This microphone is switched off, yet its unknown model must still reject the text.
    sm7Off.micB = { false, "sm7", 0.4, 0.0, 0.25, 0.0 };
    auto unknownBox = defaultState();
    unknownBox.box = "9x18-nowhere";
    auto strangeSpeaker = defaultState();
    strangeSpeaker.speaker = "no-such-speaker";
    auto ownMic = defaultState();
    ownMic.micA.model.clear();

    EXPECT_TRUE (parseAndValidate (stateToToml (defaultState())).has_value());
    EXPECT_FALSE (parseAndValidate (stateToToml (sm7Off)).has_value());
    EXPECT_FALSE (parseAndValidate (stateToToml (unknownBox)).has_value());
    // An unknown speaker is no reason to reject, unlike an unknown box, and the odd name must come
    // back unchanged. An empty microphone model passes in the same way.
    EXPECT_EQ (parseAndValidate (stateToToml (strangeSpeaker)), strangeSpeaker);
    EXPECT_EQ (parseAndValidate (stateToToml (ownMic)), ownMic);
    EXPECT_FALSE (parseAndValidate ("vantor = 1\nbox = [").has_value());
    EXPECT_FALSE (parseAndValidate ("").has_value());

    // The models are those of the catalogue current on the thread.
    auto own = panelCatalogue();
    // The microphone list is replaced, not extended. The same sm7 text that failed above must now
    // pass, which shows that the verdict follows the current catalogue and not a fixed list. The
    // copy is declared before the scope that points to it, so it outlives that scope.
    own.micIds = { "sm7", "md421" };
    const CatalogueScope ownScope (&own);
    EXPECT_TRUE (parseAndValidate (stateToToml (sm7Off)).has_value());
    EXPECT_TRUE (micModelKnown ({ true, "sm7" }));
    EXPECT_FALSE (micModelKnown ({ true, "u87" }));
    EXPECT_TRUE (micModelKnown ({ true, "" }));
}

TEST (UserPresetList, ListsRegularPresetFilesInNaturalOrder)
{
    StoreWorld w;
    EXPECT_TRUE (listUserPresets (juce::File (utf8 (w.folder.string()))).empty()); // no folder yet

    const auto text = presetFile ("", defaultState());
    w.write ("b.toml", "name = \"Beta\"\n" + text);
    w.write ("a.toml", text);                  // no name: the file name
    w.write ("n.toml", "name = 3\n" + text);   // not a string: the file name
    w.write ("x10.toml", text);
    w.write ("x9.toml", text);
    w.write ("UPPER.toml", text);
    w.write ("bad.toml", "not [ toml");
    // Not listed: hidden (such as a save's temporary), other extension, a folder, a link,
    // a FIFO, and a file over the size limit.
    w.write (".tm-carry-0123abcd", text);
    w.write (".hidden.toml", text);
    w.write ("notes.txt", text);
    fs::create_directories (w.folder / "folder.toml");
    // The link leads to a file that is listed itself, so following it would show that preset
    // twice.
    fs::create_symlink (w.folder / "a.toml", w.folder / "link.toml");
    // Opening a FIFO for reading normally blocks until a writer appears, so a listing that opened
    // it before checking its type would hang.
    ASSERT_EQ (::mkfifo ((w.folder / "pipe.toml").c_str(), 0644), 0);
    // The name line alone is 14 bytes, so the file is 14 bytes over the limit. The run of '#' is
    // one long TOML comment, which leaves the size as the only reason to skip the file.
    w.write ("huge.toml", "name = \"Huge\"\n" + std::string (std::size_t (maxUserPresetBytes), '#'));

    const auto list = listUserPresets (juce::File (utf8 (w.folder.string())));
    std::vector<std::string> names;
    for (const auto& p : list)
        names.push_back (p.name.toStdString());
    // The order ignores case, with "bad" before "Beta" and "n" before "UPPER", and compares runs
    // of digits as numbers, with x9 before x10. A file that does not parse is still listed, under
    // its file name without the extension.
    EXPECT_EQ (names, (std::vector<std::string> { "a", "bad", "Beta", "n", "UPPER", "x9", "x10" }));
    EXPECT_EQ (list[2].file.getFileName(), "b.toml");
    EXPECT_EQ (list[2].text.toStdString(), "name = \"Beta\"\n" + text);
}

TEST (UserPresetList, AnUnreadableFileListsUnderItsFileNameAndFailsToLoad)
{
    StoreWorld w;
    w.write ("locked.toml", "name = \"Hidden Name\"\n" + stateToToml (defaultState()));
    ::chmod ((w.folder / "locked.toml").c_str(), 0);
    // As root every file is readable, so the check runs as an ordinary user (in a child
    // process then); it reports through a file.
    const auto report = w.tmp.root() / "report";
    EXPECT_TRUE (testing_support::runUnprivileged (w.tmp.root(), [&] {
        std::string seen;
        const auto list = listUserPresets (userPresetsFolder());
        for (const auto& p : list)
            seen += p.name.toStdString() + "|" + p.text.toStdString() + "|";
        // This listing is what index 0 in the next call refers to.
        w.store.presetMenuInput();
        w.store.choosePreset ({ 3, 0 });
        seen += std::to_string (w.dialogs.warnings.size()) + "|" + std::to_string (w.host.step.kind);
        testing_support::writeFile (report, seen);
    }));
    // Read field by field: the file name stands in for the name that could not be read, the text
    // is empty, choosing it gave one warning, and the selection kind is still 0.
    EXPECT_EQ (readFile (report), "locked||1|0");
}

TEST (PresetStore, ChoosingBuiltInAndDefaultPresetsSetsTheSelection)
{
    StoreWorld w;
    auto in = w.store.presetMenuInput();
    EXPECT_EQ (in.styles, (std::vector<std::string> { "BLUES", "METAL", "PUNK", "ROCK" }));
    ASSERT_EQ (in.builtIns.size(), 40u);
    // Each style has ten presets, so index 9 is the last of BLUES (style 0), index 10 the first of
    // METAL (style 1) and index 39 the last of ROCK (style 3).
    EXPECT_EQ (in.builtIns[9].style, 0);
    EXPECT_EQ (in.builtIns[10].style, 1);
    EXPECT_EQ (in.builtIns[39].style, 3);
    EXPECT_EQ (in.title, "Bass Presets");
    EXPECT_EQ (in.defaultLabel, "Default Bass Preset");
    EXPECT_EQ (in.currentName, "Bass Presets");
    EXPECT_FALSE (in.modified);

    w.host.state = otherState (0.9); // kind 0 is never "modified"
    EXPECT_FALSE (w.store.presetMenuInput().modified);

    w.store.choosePreset ({ 2, 0 });
    const auto& porch = builtInPresets()[0];
    EXPECT_EQ (porch.name, "BLUES · 1x12 PORCH");
    // The length has to be in bytes. The name line contains "·", which takes two bytes in UTF-8,
    // so a count of characters would cut off the end of the text.
    const auto expected = stateFromToml (porch.text.toRawUTF8(), porch.text.getNumBytesAsUTF8());
    ASSERT_TRUE (expected.has_value());
    EXPECT_EQ (w.host.state, *expected);
    EXPECT_EQ (w.host.step, (Step { 2, 0 }));
    EXPECT_EQ (w.host.name, "BLUES · 1x12 PORCH");
    // The baseline is the loaded state written out again, not the preset's own text. Its name and
    // style lines therefore never count as a difference when "modified" is worked out.
    EXPECT_EQ (w.host.baseline, stateToToml (*expected));
    EXPECT_EQ (w.host.refreshes, 1);
    in = w.store.presetMenuInput();
    EXPECT_EQ (in.currentName, "BLUES · 1x12 PORCH");
    EXPECT_FALSE (in.modified);

    // A change that alters the preset text is "modified"; revert restores the kept text.
    w.host.state.blend = 0.25;
    EXPECT_TRUE (w.store.presetMenuInput().modified);
    w.store.revertPreset();
    EXPECT_EQ (w.host.state, *expected);
    EXPECT_FALSE (w.store.presetMenuInput().modified);
    EXPECT_EQ (w.host.step, (Step { 2, 0 }));

    // The index means nothing for the default setting: 7 goes in and -1 is stored. The host keeps
    // the short name "Default", while the menu shows its longer label.
    w.store.choosePreset ({ 1, 7 });
    EXPECT_EQ (w.host.state, defaultState());
    EXPECT_EQ (w.host.step, (Step { 1, -1 }));
    EXPECT_EQ (w.host.name, "Default");
    EXPECT_EQ (w.store.presetMenuInput().currentName, "Default Bass Preset");

    // Steps that name nothing load nothing but refresh the header.
    const int applies = w.host.applies;
    const int refreshes = w.host.refreshes;
    // Six steps, so six refreshes: nothing chosen, one past the last built-in (valid indexes are 0
    // to 39), a negative index, two user presets although there are none, and an unknown kind.
    for (const Step s : { Step { 0, -1 }, Step { 2, 40 }, Step { 2, -1 }, Step { 3, 0 }, Step { 3, -1 }, Step { 9, 0 } })
        w.store.choosePreset (s);
    EXPECT_EQ (w.host.applies, applies);
    EXPECT_EQ (w.host.refreshes, refreshes + 6);
    EXPECT_EQ (w.host.step, (Step { 1, -1 }));
    EXPECT_TRUE (w.dialogs.warnings.empty());
}

TEST (PresetStore, ChoosingUserPresets)
{
    StoreWorld w;
    auto sm7 = defaultState();
    sm7.micB.model = "sm7";
    w.write ("bad.toml", presetFile ("name = \"Bad\"\n", sm7));
    w.write ("one.toml", presetFile ("name = \"Dup\"\n", otherState (0.1)));
    w.write ("two.toml", presetFile ("name = \"Dup\"\n", otherState (0.2)));
    w.write ("zed.toml", presetFile ("", otherState (0.3)));

    auto in = w.store.presetMenuInput();
    ASSERT_EQ (in.userNames, (std::vector<std::string> { "Bad", "Dup", "Dup", "zed" }));

    w.store.choosePreset ({ 3, 3 });
    EXPECT_EQ (w.host.state, otherState (0.3));
    // The stored step carries no index for a user preset, since indexes shift as files come and
    // go. The name beside it tells which one was chosen.
    EXPECT_EQ (w.host.step, (Step { 3, -1 }));
    EXPECT_EQ (w.host.name, "zed");
    EXPECT_EQ (w.host.baseline, stateToToml (otherState (0.3)));

    // Both files named "Dup" are listed; each index loads its own file.
    const auto list = listUserPresets (userPresetsFolder());
    // The order of two presets with equal names is not assumed but looked up. If two.toml is at
    // index 2, that index must load blend 0.2 and index 1 must load 0.1; otherwise the values
    // swap.
    const bool twoIsSecond = list[2].file.getFileName() == "two.toml";
    const double second = twoIsSecond ? 0.2 : 0.1;
    const double first = twoIsSecond ? 0.1 : 0.2;
    w.store.choosePreset ({ 3, 2 });
    EXPECT_EQ (w.host.state, otherState (second));
    EXPECT_EQ (w.host.name, "Dup");
    w.store.choosePreset ({ 3, 1 });
    EXPECT_EQ (w.host.state, otherState (first));

    // A preset this version cannot read: the alert, and the selection stays.
    const int refreshes = w.host.refreshes;
    // The file's TOML is fine and its name is readable, so it is listed, but its sm7 microphone
    // fails validation. The message uses the preset's own name, and the header is refreshed even
    // though nothing was loaded.
    w.store.choosePreset ({ 3, 0 });
    ASSERT_EQ (w.dialogs.warnings.size(), 1u);
    EXPECT_EQ (w.dialogs.warnings[0].first, "Preset not loaded");
    EXPECT_EQ (w.dialogs.warnings[0].second, "\"Bad\" is not a bass cabinet this version reads.");
    EXPECT_EQ (w.host.state, otherState (first));
    EXPECT_EQ (w.host.name, "Dup");
    EXPECT_EQ (w.host.refreshes, refreshes + 1);
}

TEST (PresetStore, AChoiceFromAnOlderMenuLoadsThePresetItShowed)
{
    StoreWorld w;
    w.write ("m.toml", presetFile ("name = \"Mellow\"\n", otherState (0.1)));
    w.write ("t.toml", presetFile ("name = \"Tight\"\n", otherState (0.2)));
    const auto shown = w.store.presetMenuInput();
    ASSERT_EQ (shown.userNames, (std::vector<std::string> { "Mellow", "Tight" }));

    // While the menu is open a preset appears before both: index 1 now lists "Mellow".
    w.write ("a.toml", presetFile ("name = \"Added\"\n", otherState (0.3)));
    // The index is resolved against the input handed out before the new file appeared, where 1 was
    // "Tight".
    w.store.choosePreset ({ 3, 1 });
    EXPECT_EQ (w.host.name, "Tight");
    EXPECT_EQ (w.host.state, otherState (0.2));

    // "Mellow" goes away: choosing it loads nothing, not what index 0 lists now.
    fs::remove (w.folder / "m.toml");
    const int applies = w.host.applies;
    // Choosing did not renew the listing, so index 0 still means "Mellow", although the folder now
    // starts with "Added". A preset that is gone loads nothing and raises no alert, unlike one
    // that is there but cannot be read.
    w.store.choosePreset ({ 3, 0 });
    EXPECT_EQ (w.host.applies, applies);
    EXPECT_EQ (w.host.name, "Tight");
    EXPECT_TRUE (w.dialogs.warnings.empty());
}

TEST (PresetStore, TheInputAsListedListsTheFolderOnlyWhenItMayHaveChanged)
{
    StoreWorld w;
    w.write ("m.toml", presetFile ("name = \"Mellow\"\n", otherState (0.1)));
    w.write ("t.toml", presetFile ("name = \"Tight\"\n", otherState (0.2)));
    const std::vector<std::string> listed { "Mellow", "Tight" };
    // No listing exists yet at this point, so this call has to read the folder; later calls may
    // reuse the result.
    EXPECT_EQ (w.store.presetMenuInputAsListed().userNames, listed); // the first time

    // A preset added behind the store's back shows when the menu or a step lists the
    // folder, not in the header's refreshes, nor when a listed preset is chosen.
    w.write ("a.toml", presetFile ("name = \"Added\"\n", otherState (0.3)));
    EXPECT_EQ (w.store.presetMenuInputAsListed().userNames, listed);
    w.store.choosePreset ({ 3, 1 });
    EXPECT_EQ (w.host.name, "Tight");
    EXPECT_EQ (w.store.presetMenuInputAsListed().userNames, listed);
    EXPECT_EQ (w.store.presetMenuInput().userNames, (std::vector<std::string> { "Added", "Mellow", "Tight" }));

    // A save lists the folder again.
    w.write ("b.toml", presetFile ("name = \"Behind\"\n", otherState (0.4)));
    w.store.savePreset();
    w.dialogs.answer (1, "Saved");
    // "Behind" was written without the store's knowledge. Its presence shows that the save read
    // the whole folder again and did not just insert the new name into the old list.
    EXPECT_EQ (w.store.presetMenuInputAsListed().userNames,
               (std::vector<std::string> { "Added", "Behind", "Mellow", "Saved", "Tight" }));
}

TEST (PresetStore, AChoiceWhoseFileNamesAnotherPresetNowLoadsThePresetOfTheNameShown)
{
    StoreWorld w;
    w.write ("m.toml", presetFile ("name = \"Mellow\"\n", otherState (0.1)));
    w.write ("t.toml", presetFile ("name = \"Tight\"\n", otherState (0.2)));
    const auto shown = w.store.presetMenuInput();

    // While the menu is open m.toml takes another name and n.toml takes "Mellow".
    w.write ("m.toml", presetFile ("name = \"Moved\"\n", otherState (0.3)));
    w.write ("n.toml", presetFile ("name = \"Mellow\"\n", otherState (0.4)));
    // The remembered file still exists but no longer carries the name shown, so the store must go
    // by the name and find n.toml. Going by the file alone would load "Moved" with blend 0.3
    // instead of 0.4.
    w.store.choosePreset ({ 3, 0 });
    EXPECT_EQ (w.host.name, "Mellow");
    EXPECT_EQ (w.host.state, otherState (0.4));
}

TEST (PresetStore, SaveWritesTheNamedPresetWithCrLf)
{
    StoreWorld w;
    w.host.state = otherState (0.7);

    // Nothing chosen: the field offers the setting's description.
    w.store.savePreset();
    ASSERT_EQ (w.dialogs.asked.size(), 1u);
    {
        // The inner block ends this scope before the dialog is answered, so the save itself does
        // not run under the test's catalogue.
        const CatalogueScope scope (nullptr);
        EXPECT_EQ (w.dialogs.asked[0], utf8 (describeState (w.host.state)));
    }
    // Blanks around the typed name are trimmed. The slash stays in the preset's name line but is
    // dropped from the file name, which gives WarmDark.toml.
    w.dialogs.answer (1, "  Warm/Dark \t");

    const auto file = w.folder / "WarmDark.toml";
    ASSERT_TRUE (fs::exists (file));
    const auto bytes = readFile (file);
    // Holds the expected file body with each "\n" of the preset text turned into "\r\n", in spite
    // of the variable's name.
    std::string lf;
    for (char c : stateToToml (w.host.state))
        lf += c == '\n' ? std::string ("\r\n") : std::string (1, c);
    EXPECT_EQ (bytes, "name = \"Warm/Dark\"\r\n" + lf);
    // Searching backwards from position 0 can only match at the very start, so this demands that
    // the name line comes first and the format version right after it.
    EXPECT_EQ (bytes.rfind ("name = \"Warm/Dark\"\r\nvantor = ", 0), 0u);
    EXPECT_EQ (w.host.step, (Step { 3, -1 }));
    EXPECT_EQ (w.host.name, "Warm/Dark");
    // The baseline keeps the plain text with "\n" and without the name line, so the file's line
    // endings do not make a fresh save look modified.
    EXPECT_EQ (w.host.baseline, stateToToml (w.host.state));
    EXPECT_EQ (w.host.refreshes, 1);
    EXPECT_EQ (w.store.presetMenuInput().userNames, std::vector<std::string> { "Warm/Dark" });
    EXPECT_EQ (namesIn (w.folder), std::vector<std::string> { "WarmDark.toml" }); // no temporary left

    // A user preset is chosen: the field offers its name; saving as WarmDark replaces the file.
    w.host.state = otherState (0.6);
    w.store.savePreset();
    EXPECT_EQ (w.dialogs.asked.back(), "Warm/Dark");
    // "WarmDark" and "Warm/Dark" lead to the same file name. The second save overwrites the first,
    // and the old name disappears from the list.
    w.dialogs.answer (1, "WarmDark");
    EXPECT_EQ (w.store.presetMenuInput().userNames, std::vector<std::string> { "WarmDark" });
    const auto reread = listUserPresets (userPresetsFolder());
    ASSERT_EQ (reread.size(), 1u);
    const CatalogueScope scope (nullptr);
    EXPECT_EQ (parseAndValidate (reread[0].text.toStdString()), otherState (0.6));

    // Cancel, or a name of blanks only, does nothing.
    const int refreshes = w.host.refreshes;
    w.store.savePreset();
    // Result 0 is a cancel and wins over the name typed with it; result 1 is the one that saves.
    w.dialogs.answer (0, "Other");
    w.store.savePreset();
    w.dialogs.answer (1, " \t ");
    EXPECT_EQ (namesIn (w.folder), std::vector<std::string> { "WarmDark.toml" });
    EXPECT_EQ (w.host.refreshes, refreshes);
    EXPECT_TRUE (w.dialogs.warnings.empty());
}

TEST (PresetStore, SaveFieldOffersTheNameOfABuiltInAndTheDescriptionForDefault)
{
    StoreWorld w;
    w.store.choosePreset ({ 2, 5 });
    w.store.savePreset();
    EXPECT_EQ (w.dialogs.asked.back(), builtInPresets()[5].name);
    w.store.choosePreset ({ 1, -1 });
    w.store.savePreset();
    const CatalogueScope scope (nullptr);
    // For the default setting the field offers the description and not the name "Default", just as
    // when nothing is chosen.
    EXPECT_EQ (w.dialogs.asked.back(), utf8 (describeState (defaultState())));

    // The dialog may outlive the store: its answer then does nothing.
    auto store = std::make_unique<PresetStore> (w.host, w.dialogs);
    store->savePreset();
    store.reset();
    w.dialogs.answer (1, "Late");
    EXPECT_FALSE (fs::exists (w.folder / "Late.toml"));
}

TEST (PresetStore, AFailedSaveTellsTheUserAndMarksNothingSaved)
{
    StoreWorld w;
    w.store.choosePreset ({ 2, 0 });
    const auto selected = w.host.step;
    const auto baseline = w.host.baseline;

    // The write fails: a folder has the preset's file name.
    fs::create_directories (w.folder / "Taken.toml");
    w.store.savePreset();
    w.dialogs.answer (1, "Taken");
    ASSERT_EQ (w.dialogs.warnings.size(), 1u);
    EXPECT_EQ (w.dialogs.warnings[0].first, "Preset not saved");
    EXPECT_TRUE (w.dialogs.warnings[0].second.startsWith ("\"Taken\" could not be written"));
    // Nothing but the folder may remain, so the failed save must also have removed any temporary
    // file it made.
    EXPECT_EQ (namesIn (w.folder), std::vector<std::string> { "Taken.toml" });

    // The setting has no preset text (a number without a text form).
    w.host.state.blend = std::nan ("");
    w.store.savePreset();
    w.dialogs.answer (1, "Broken");
    EXPECT_EQ (w.dialogs.warnings.size(), 2u);
    EXPECT_FALSE (fs::exists (w.folder / "Broken.toml"));

    // Both failures must leave the earlier selection, baseline and name in place; otherwise the
    // header would show an unsaved setting as saved.
    EXPECT_EQ (w.host.step, selected);
    EXPECT_EQ (w.host.baseline, baseline);
    EXPECT_EQ (w.host.name, builtInPresets()[0].name);
}

TEST (PresetStore, FileNamesOfSavedPresets)
{
    const juce::File folder ("/presets");
    // Characters such as '/', ':', '?' and '*' are dropped and leading dots removed. If nothing is
    // left, as with ".." or "///", the file is called Preset.toml.
    const std::pair<const char*, const char*> cases[] = {
        { "Warm/Dark", "WarmDark.toml" },
        { "a:b?c*", "abc.toml" },
        { ".hidden", "hidden.toml" }, // a hidden file would not be listed
        { "..", "Preset.toml" },
        { "///", "Preset.toml" },
        { "Plain name", "Plain name.toml" },
    };
    for (const auto& [name, file] : cases)
        EXPECT_EQ (PresetStore::fileFor (folder, name).getFileName(), file) << name;
    // The lambda is called on the spot to build a state with an infinite shift. Such a number has
    // no text form, and the empty result is how savedText reports that there is nothing to write.
    EXPECT_TRUE (PresetStore::savedText ("x", [] {
                     auto s = defaultState();
                     s.shift = INFINITY;
                     return s;
                 }()).empty());
}

TEST (PresetStore, NamesThatWouldEscapeHideOrOverflowSaveInsideThePresetsFolder)
{
    StoreWorld w;
    // A name the framework took for a path relative to the working folder would land here.
    const auto workingFolder = w.tmp.root() / "working";
    fs::create_directories (workingFolder);
    // The current folder belongs to the whole process, so it is put back after the loop. The
    // checks in between are all non-fatal, so a failing case cannot leave the test before that
    // happens.
    const auto previousFolder = fs::current_path();
    fs::current_path (workingFolder);

    std::string cjk, guitars;
    // 86 characters make 258 bytes and the 100 guitars below make 400, so both names are over the
    // limit and have to be cut.
    for (int i = 0; i < 86; ++i)
        cjk += "\xE9\x9F\xB3"; // U+97F3, three bytes
    for (int i = 0; i < 100; ++i)
        guitars += "\xF0\x9F\x8E\xB8"; // U+1F3B8, four bytes
    // With three bytes each, 83 characters fill 249 bytes and an 84th would reach 252, over the
    // limit. With four bytes each, 62 fill 248 and a 63rd would reach 252. With ".toml" the names
    // come to 254 and 253 bytes.
    const std::pair<std::string, std::string> cases[] = {
        { "~root", "~root.toml" },
        { "~", "~.toml" },
        { "~/x", "~x.toml" },
        { ". .Hidden", "Hidden.toml" },
        { " . . . x", "x.toml" },
        // Cut to whole characters within 250 bytes, so the name with ".toml" fits 255.
        { cjk, cjk.substr (0, 83 * 3) + ".toml" },
        { guitars, guitars.substr (0, 62 * 4) + ".toml" },
    };
    std::vector<std::string> files, names;
    for (const auto& [typed, file] : cases)
    {
        SCOPED_TRACE (typed);
        w.store.savePreset();
        w.dialogs.answer (1, utf8 (typed));
        EXPECT_TRUE (w.dialogs.warnings.empty());
        EXPECT_TRUE (fs::is_regular_file (w.folder / file));
        EXPECT_EQ (PresetStore::fileFor (juce::File ("/presets"), utf8 (typed)).getParentDirectory().getFullPathName(),
                   "/presets");
        files.push_back (file);
        // Only the file name is cleaned and shortened. The preset keeps the whole typed name apart
        // from the blanks around it, so the cut names must still be listed in full.
        names.push_back (utf8 (typed).trim().toStdString());
    }
    fs::current_path (previousFolder);

    std::sort (files.begin(), files.end());
    EXPECT_EQ (namesIn (w.folder), files);
    EXPECT_TRUE (namesIn (workingFolder).empty());
    auto listed = w.store.presetMenuInput().userNames;
    // The menu lists names in natural order, so both sides are sorted by bytes before they are
    // compared.
    std::sort (listed.begin(), listed.end());
    std::sort (names.begin(), names.end());
    EXPECT_EQ (listed, names);
}

TEST (PresetStore, RevertDeleteAndShowFolderWithoutAUserPreset)
{
    StoreWorld w;
    // Revert with nothing chosen does nothing, not even a refresh.
    w.host.state = otherState (0.4);
    w.store.revertPreset();
    EXPECT_EQ (w.host.refreshes, 0);
    EXPECT_EQ (w.host.state, otherState (0.4));

    // A baseline that no longer validates loads nothing; the header is refreshed.
    w.host.step = { 1, -1 };
    w.host.baseline.clear();
    w.store.revertPreset();
    EXPECT_EQ (w.host.refreshes, 1);
    EXPECT_EQ (w.host.state, otherState (0.4));

    // Delete with a built-in chosen does nothing.
    w.store.choosePreset ({ 2, 3 });
    const int refreshes = w.host.refreshes;
    w.store.deleteUserPreset();
    EXPECT_EQ (w.host.step, (Step { 2, 3 }));
    EXPECT_EQ (w.host.refreshes, refreshes);

    // Showing the folder creates it first.
    EXPECT_FALSE (fs::exists (w.folder));
    w.store.showPresetsFolder();
    EXPECT_TRUE (fs::is_directory (w.folder));
    ASSERT_EQ (w.dialogs.revealed.size(), 1u);
    EXPECT_EQ (pathOf (w.dialogs.revealed[0]), w.folder);
    EXPECT_TRUE (w.dialogs.warnings.empty());
    // The folder exists by now, so the single warning comes from the dialogs reporting that it
    // could not be shown.
    w.dialogs.revealWorks = false;
    w.store.showPresetsFolder();
    EXPECT_EQ (w.dialogs.warnings.size(), 1u);
}
