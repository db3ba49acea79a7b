#include "synth/CabinetDefinitions.h"

#include "CabData.h"
#include "support/FinishesWithin.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <future>
#include <vector>

using namespace vantor::synth;

namespace
{
// The resource index's hash: 31 h + c over signed bytes, in wrapping 32-bit arithmetic.
std::int32_t resourceHash (const char* identifier)
{
    std::uint32_t h = 0;
    for (const char* c = identifier; *c != 0; ++c)
        h = 31u * h + static_cast<std::uint32_t> (static_cast<std::int32_t> (static_cast<signed char> (*c)));
    return static_cast<std::int32_t> (h);
}
}

TEST (DefinitionsGrammar, LinesBecomeKeysOfTheLastHeader)
{
    const auto d = parseDefinitions ("orphan = 1\n"
                                     "[ 4x10-classic cap ]\n"
                                     "key = a = b\n"
                                     "empty =\n"
                                     "= value\n"
                                     "fb_hz = 45 # tuned\n"
                                     "  # only a comment\n"
                                     "no equals sign\n"
                                     "[name\n"
                                     "twice = first\n"
                                     "twice = second\r\n"
                                     "\tpadded\t=\t x \t\n"
                                     "[second]\n"
                                     "last = no newline");
    ASSERT_EQ (d.sections.size(), 2u);
    const auto& keys = d.sections[0].keys;
    EXPECT_EQ (d.sections[0].name, "4x10-classic cap");
    const KeyMap expected { { "key", "a = b" }, { "empty", "" }, { "", "value" }, { "fb_hz", "45" },
                            { "twice", "second" }, { "padded", "x" } };
    EXPECT_EQ (keys, expected);
    EXPECT_EQ (d.sections[1].keys, (KeyMap { { "last", "no newline" } }));
}

TEST (DefinitionsGrammar, TrimRemovesOnlyBlanksTabsAndReturns)
{
    EXPECT_EQ (trim (" \t\r a b \r\t "), "a b");
    EXPECT_EQ (trim (" \t "), "");
    EXPECT_EQ (trim ("\na\n"), "\na\n");
}

TEST (DefinitionsGrammar, HeaderTwiceGivesTwoSectionsThatBothResolve)
{
    const auto d = parseDefinitions ("[a]\nx = 1\ny = 1\n[a]\ny = 2\n");
    ASSERT_EQ (d.sections.size(), 2u);
    EXPECT_EQ (resolveSection (d, "a"), (KeyMap { { "x", "1" }, { "y", "2" } }));
}

TEST (DefinitionsOptions, ActiveOverlaysApplyAndAllLeaveTheList)
{
    const std::string text = "[box]\nfb_hz = 45\nlabel = plain\n"
                             "[option bright : box]\nfb_hz = 50\nlabel = Bright\nnew = 1\n"
                             "[option dark:box]\nfb_hz = 40\n"
                             "[optionless:box]\nkept = 1\n";
    const auto none = parseDefinitions (text);
    ASSERT_EQ (none.sections.size(), 2u);
    EXPECT_EQ (none.sections[0].keys, (KeyMap { { "fb_hz", "45" }, { "label", "plain" } }));
    EXPECT_EQ (none.sections[1].name, "optionless:box");

    const auto bright = parseDefinitions (text, { "bright" });
    ASSERT_EQ (bright.sections.size(), 2u);
    EXPECT_EQ (bright.sections[0].keys,
               (KeyMap { { "fb_hz", "50" }, { "label", "plain" }, { "new", "1" } }));

    // Applied in text order: the later overlay wins.
    const auto both = parseDefinitions (text, { "dark", "bright" });
    EXPECT_EQ (both.sections[0].keys.at ("fb_hz"), "40");
}

TEST (ResolveSection, LaysInheritedSectionsUnderLeftToRight)
{
    const auto d = parseDefinitions ("[base]\na = base\nb = base\n"
                                     "[over]\nb = over\nc = over\n"
                                     "[shot]\ninherit = base, , over\nc = shot\n"
                                     "[tabbed]\ninherit = x,\tbase\n"
                                     "[spaced]\ninherit =    base   ,over  \n");
    EXPECT_EQ (resolveSection (d, "shot"),
               (KeyMap { { "a", "base" }, { "b", "over" }, { "c", "shot" }, { "inherit", "base, , over" } }));
    // A tab is not trimmed from an inherit item, so "\tbase" names no section.
    EXPECT_EQ (resolveSection (d, "tabbed"), (KeyMap { { "inherit", "x,\tbase" } }));
    EXPECT_EQ (resolveSection (d, "spaced").at ("c"), "over");
    EXPECT_TRUE (resolveSection (d, "missing").empty());
}

TEST (ResolveSection, FollowsEightLevelsAndEndsCycles)
{
    // s0 inherits s1 ... s9; each sets its own level key and "deep".
    std::string text;
    for (int i = 0; i <= 9; ++i)
        text += "[s" + std::to_string (i) + "]\n" + (i < 9 ? "inherit = s" + std::to_string (i + 1) + "\n" : "")
                + "k" + std::to_string (i) + " = 1\n";
    const auto chain = resolveSection (parseDefinitions (text), "s0");
    EXPECT_EQ (chain.count ("k8"), 1u); // reached at depth 8: its own keys count
    EXPECT_EQ (chain.count ("k9"), 0u); // but its inherit list is ignored

    const auto cycle = parseDefinitions ("[a]\ninherit = b\nx = a\n[b]\ninherit = a\nx = b\ny = b\n");
    const auto resolved = resolveSection (cycle, "a");
    EXPECT_EQ (resolved.at ("x"), "a");
    EXPECT_EQ (resolved.at ("y"), "b");
}

TEST (ResolveSection, ResolvesEachSectionOnceHoweverOftenItIsNamed)
{
    // Resolved anew wherever it is named, this list would take 13^8 resolutions.
    std::string list;
    for (int i = 0; i < 12; ++i)
        list += "a, ";
    const auto d = parseDefinitions ("[a]\ninherit = " + list + "b\nx = a\n[b]\ninherit = a, b\ny = b\n");
    const auto resolved = testing_support::finishesWithin (std::chrono::seconds (60), "resolveSection",
                                                           [&] { return resolveSection (d, "a"); });
    EXPECT_EQ (resolved, (KeyMap { { "inherit", list + "b" }, { "x", "a" }, { "y", "b" } }));
}

TEST (BuiltInDefinitions, HoldTheSectionsInTheirOrder)
{
    const auto& d = loadDefinitions();
    ASSERT_EQ (d.sections.size(), 108u);
    const std::vector<std::string> head { "defaults", "mic-md421", "mic-re20", "mic-sm57", "mic-d112",
                                          "mic-u87", "mic-u47", "mic-ribbon", "pos-cap", "pos-edge",
                                          "pos-offaxis", "pos-distance" };
    for (size_t i = 0; i < head.size(); ++i)
        EXPECT_EQ (d.sections[i].name, head[i]);
    const std::vector<std::string> boxSections {
        "1x12-round cap", "1x12-round edge", "1x12-round offaxis", "1x15-round cap", "1x15-round edge",
        "1x15-round distance", "2x10-round cap", "2x10-round edge", "2x10-round offaxis", "2x12-round cap",
        "2x12-round edge", "2x12-round offaxis", "4x10-round cap", "4x10-round edge", "4x10-round offaxis",
        "1x15-classic cap", "1x15-classic edge", "1x15-classic distance", "2x10-classic-tall cap",
        "2x10-classic-tall edge", "2x10-classic-tall offaxis", "2x10-classic cap", "2x10-classic edge",
        "2x10-classic offaxis", "4x10-classic cap", "4x10-classic edge", "4x10-classic offaxis",
        "4x10-classic-tall cap", "4x10-classic-tall edge", "4x10-classic-tall distance", "6x10-classic cap",
        "6x10-classic edge", "6x10-classic offaxis", "8x10-classic cap", "8x10-classic edge",
        "8x10-classic distance", "1x12-round cap horn-off", "1x15-round cap horn-off",
        "2x10-round cap horn-off", "4x10-round cap horn-off", "1x15-classic cap horn-off",
        "8x10-classic cap horn-off", "2x10-classic cap horn-off", "4x10-classic cap horn-off",
        "4x10-classic-tall cap horn-off", "6x10-classic cap horn-off", "8x8-round cap", "8x8-round edge",
        "8x8-round offaxis", "2x12-round cap horn-off", "8x8-round cap horn-off", "1x15-plain cap",
        "1x15-plain edge", "1x15-plain distance", "2x10-plain cap", "2x10-plain edge", "2x10-plain offaxis",
        "4x10-plain cap", "4x10-plain edge", "4x10-plain offaxis", "8x10-plain cap", "8x10-plain edge",
        "8x10-plain distance", "4x10-neo cap", "4x10-neo edge", "4x10-neo offaxis", "2x10-neo cap",
        "2x10-neo edge", "2x10-neo offaxis", "1x15-neo cap", "1x15-neo edge", "1x15-neo distance",
        "4x6-neo cap", "4x6-neo edge", "4x6-neo offaxis", "2x12-neo cap", "2x12-neo edge",
        "2x12-neo offaxis", "1x12-light cap", "1x12-light edge", "1x12-light offaxis", "1x15-light cap",
        "1x15-light edge", "1x15-light distance", "2x10-light cap", "2x10-light edge", "2x10-light offaxis",
        "2x12-light cap", "2x12-light edge", "2x12-light offaxis", "4x10-light cap", "4x10-light edge",
        "4x10-light offaxis", "2x15-light cap", "2x15-light edge", "2x15-light distance" };
    for (size_t i = 0; i < boxSections.size(); ++i)
        EXPECT_EQ (d.sections[12 + i].name, boxSections[i]);

    const auto text = builtInDefinitionsText();
    EXPECT_EQ (text.substr (0, text.find ('\n')),
               "# THE BASS CABINETS ravelin renders: [<cab> <position>] sections, `key = value`, "
               "`inherit` laid under left to right.");
    EXPECT_EQ (text.back(), '\n');
    EXPECT_EQ (text.find ('\r'), std::string_view::npos);
    EXPECT_EQ (text.find ('\t'), std::string_view::npos);
}

TEST (BuiltInDefinitions, DefaultBoxResolvesToItsChain)
{
    const auto& d = loadDefinitions();
    const auto cap = resolveSection (d, "4x10-classic cap");
    // 20 defaults + 5 microphone + 3 position + 17 own keys, coil_corner_hz counted once.
    EXPECT_EQ (cap.size(), 44u);
    EXPECT_EQ (cap.at ("inherit"), "defaults, mic-md421, pos-cap");
    EXPECT_EQ (cap.at ("coil_corner_hz"), "1300");
    EXPECT_EQ (cap.at ("mode_Q"), "4..12");
    EXPECT_EQ (cap.at ("mic_presence_eq"), "4500/0.8/3.5");
    EXPECT_EQ (cap.at ("mic_distance_m"), "0.05");
    EXPECT_EQ (cap.at ("ts"), "52, 0.62, 24");
    EXPECT_EQ (cap.at ("cavity_modes"), "280/5/0.10, 330/5/-0.08, 420/4/0.08, 680/5/-0.06");

    auto hornOff = resolveSection (d, "4x10-classic cap horn-off");
    EXPECT_EQ (hornOff.at ("horn"), "absent");
    EXPECT_EQ (hornOff.at ("inherit"), "4x10-classic cap");
    hornOff.erase ("horn");
    hornOff["inherit"] = cap.at ("inherit");
    EXPECT_EQ (hornOff, cap);

    EXPECT_TRUE (resolveSection (d, "speaker-x").empty());
}

TEST (DefinitionsCacheThreaded, ConcurrentFirstCallersGetTheSameParse)
{
    std::vector<std::future<const Definitions*>> callers;
    for (int i = 0; i < 4; ++i)
        callers.push_back (std::async (std::launch::async, [] { return &loadDefinitions(); }));
    const Definitions* first = callers.front().get();
    for (size_t i = 1; i < callers.size(); ++i)
        EXPECT_EQ (callers[i].get(), first);
    EXPECT_EQ (&loadDefinitions(), first);
}

TEST (BuiltInResources, LookupByIdentifierHash)
{
    // The hash rule, checked on the identifiers the index is specified with.
    EXPECT_EQ (resourceHash ("cabinets_txt"), 110351692);
    EXPECT_EQ (resourceHash ("mark_svg"), 246793714);
    EXPECT_EQ (resourceHash ("blues011x15fliptop_toml"), -1683397930);

    int size = -1;
    const char* data = CabData::getNamedResource ("cabinets_txt", size);
    ASSERT_EQ (data, CabData::cabinets_txt);
    EXPECT_EQ (size, CabData::cabinets_txtSize);
    EXPECT_EQ (data[size], '\0');
    EXPECT_EQ (std::strncmp (data, "# THE BASS CABINETS", 19), 0);
    EXPECT_EQ (builtInDefinitionsText().size(), static_cast<size_t> (size));

    // Only the hash selects: another text with the same hash finds the same resource
    // ("tx" -> "uY" keeps 31 h + c), and the file name is not an identifier.
    ASSERT_EQ (resourceHash ("cabinets_uYt"), resourceHash ("cabinets_txt"));
    EXPECT_EQ (CabData::getNamedResource ("cabinets_uYt", size), CabData::cabinets_txt);
    for (const char* missing : { "cabinets.txt", "", static_cast<const char*> (nullptr) })
    {
        size = -1;
        EXPECT_EQ (CabData::getNamedResource (missing, size), nullptr);
        EXPECT_EQ (size, 0);
    }
}

TEST (BuiltInResources, IndexListsEveryResourceInOrder)
{
    ASSERT_GE (CabData::namedResourceListSize, 1);
    EXPECT_STREQ (CabData::namedResourceList[0], "cabinets_txt");
    EXPECT_STREQ (CabData::originalFilenames[0], "cabinets.txt");
    for (int i = 0; i < CabData::namedResourceListSize; ++i)
    {
        int size = -1;
        const char* data = CabData::getNamedResource (CabData::namedResourceList[i], size);
        ASSERT_NE (data, nullptr) << CabData::namedResourceList[i];
        EXPECT_GT (size, 0);
        EXPECT_EQ (data[size], '\0');
        EXPECT_STREQ (CabData::getNamedResourceOriginalFilename (CabData::namedResourceList[i]),
                      CabData::originalFilenames[i]);
    }
}
