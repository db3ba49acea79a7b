/*
 * Pins down the built-in panel catalogue and the lookups that turn a box name into an index, and
 * an index into a label, a speaker or a microphone name. The lookups take no catalogue argument:
 * they read the one a CatalogueScope has installed on the calling thread, or the built-in one when
 * there is none. An index therefore has meaning only together with the catalogue current on that
 * thread.
 */
#include "synth/Catalogue.h"

#include <gtest/gtest.h>

#include <thread>

using namespace vantor;

TEST (Catalogue, HoldsTwentyEightLooksAndSevenMicrophones)
{
    const auto& c = panelCatalogue();
    ASSERT_EQ (c.looks.size(), 28u);
    EXPECT_EQ (c.looks.front().name, "1x15-classic");
    EXPECT_EQ (c.looks.back().name, "2x15-light");
    EXPECT_EQ (c.micIds.size(), 7u);
    EXPECT_EQ (c.micLabels.size(), c.micIds.size());
    EXPECT_EQ (c.title, "BASS CAB");
    for (const auto& group : c.layoutGroups)
        for (const auto& box : group)
            EXPECT_GE (cabinetIndex (box), 0) << box;
    for (const auto& look : c.looks)
    {
        EXPECT_FALSE (look.drivers.empty()) << look.name;
        EXPECT_TRUE (look.defaultSpeaker.empty());
    }
}

TEST (Catalogue, CabinetIndexIsExactAndCaseSensitive)
{
    EXPECT_EQ (cabinetIndex ("4x10-classic"), 3);
    EXPECT_EQ (cabinetIndex (""), -1);
    EXPECT_EQ (cabinetIndex ("4X10-Classic"), -1);
}

TEST (Catalogue, OwnBack)
{
    EXPECT_EQ (ownBack ("4x10-classic"), 0);
    EXPECT_EQ (ownBack ("4x10-round"), 1);
    EXPECT_EQ (ownBack ("not-a-box"), 1);
}

TEST (Catalogue, LayoutLabels)
{
    const std::vector<std::pair<const char*, const char*>> cases {
        { "4x10-classic", "4x10" }, { "1x15-classic", "1x15" }, { "8x8-round", "8x8" },
        { "4x6-neo", "4x6" },       { "2x10-light", "2x10" },  { "2x12-neo", "2x12" },
    };
    for (const auto& [box, label] : cases)
        EXPECT_EQ (layoutLabel (cabinetIndex (box)), label) << box;
}

TEST (Catalogue, LookupsOutsideTheLooksAnswerEmpty)
{
    // The last valid index is 27, so these sit just before the first look, just past the last one
    // and far past it.
    for (int index : { -1, 28, 99 })
    {
        EXPECT_EQ (layoutLabel (index), "") << index;
        EXPECT_EQ (defaultSpeakerIndex (index), -1) << index;
        EXPECT_EQ (micLabel (index, {}), "") << index;
    }
    // Index 3 is a valid look, 4x10-classic, but its default speaker is empty, which answers -1 as
    // well.
    EXPECT_EQ (defaultSpeakerIndex (3), -1);
}

TEST (Catalogue, MicLabelUpperCasesTheModelOrTheBoxDefault)
{
    MicPlacement ribbon { true, "ribbon", 0, 0, 0.05, 0 };
    EXPECT_EQ (micLabel (3, ribbon), "RIBBON");
    EXPECT_EQ (micLabel (0, MicPlacement {}), "RE20");
    EXPECT_EQ (micLabel (-1, MicPlacement {}), "");
}

TEST (Catalogue, ScopesNestAndRestoreThePointer)
{
    PanelCatalogue own;
    own.looks.push_back (CabLook { "only-box", 0, 1, 1, { { 0, 0 } }, 0.1f });
    ASSERT_EQ (threadCatalogue(), nullptr);
    {
        CatalogueScope outer (nullptr);
        // A null scope installs the built-in catalogue, so the pointer is no longer null as it was
        // before any scope.
        EXPECT_EQ (threadCatalogue(), &panelCatalogue());
        EXPECT_EQ (cabinetIndex ("4x10-classic"), 3);
        {
            CatalogueScope inner (&own);
            EXPECT_EQ (cabinetIndex ("only-box"), 0);
            EXPECT_EQ (cabinetIndex ("4x10-classic"), -1);
        }
        EXPECT_EQ (threadCatalogue(), &panelCatalogue());
    }
    EXPECT_EQ (threadCatalogue(), nullptr);
}

TEST (CatalogueThreaded, ScopeOnOneThreadLeavesOthersAlone)
{
    PanelCatalogue own;
    CatalogueScope scope (&own);
    // Neither a valid index nor the not-found answer -1, so a thread that never wrote its result
    // would show.
    int seenElsewhere = -2;
    std::thread other ([&] { seenElsewhere = cabinetIndex ("4x10-classic"); });
    // The join must come before the read below: it makes the other thread's write visible and ends
    // its use of the local.
    other.join();
    EXPECT_EQ (seenElsewhere, 3);
    EXPECT_EQ (cabinetIndex ("4x10-classic"), -1);
}

TEST (Catalogue, HelpTextHoldsTheCombSection)
{
    const std::string help = panelCatalogue().helpText;
    // A reverse search from position 0 can match only at the very start, so this requires the text
    // to begin with "#".
    EXPECT_EQ (help.rfind ("#", 0), 0u);
    EXPECT_NE (help.find ("\n[comb]\n"), std::string::npos);
    EXPECT_NE (help.find ("notches up above about 3 kHz.\n"), std::string::npos);
}
