#include "appkit/PresetMenu.h"

#include <gtest/gtest.h>

using namespace quorvane::appkit::presetmenu;

namespace
{
// Two styles listed out of order in builtIns, plus one built-in whose style index
// names no style (it is not in the cycle).
Input sample (std::vector<std::string> users, Step current, std::string currentName = {})
{
    Input in;
    in.styles = { "BLUES", "ROCK" };
    in.builtIns = { { 1, "R0" }, { 0, "B0" }, { 1, "R1" }, { 5, "LOST" }, { 0, "B1" } };
    in.userNames = std::move (users);
    in.current = current;
    in.currentName = std::move (currentName);
    return in;
}
}

TEST (PresetMenuStep, WalksTheCycleStyleByStyleThenUserPresets)
{
    // Default, then style 0's built-ins (1, 4), style 1's (0, 2), then the user presets.
    const std::vector<Step> cycle { { 1, -1 }, { 2, 1 }, { 2, 4 }, { 2, 0 }, { 2, 2 }, { 3, 0 }, { 3, 1 } };
    const std::vector<std::string> users { "Mine", "Yours" };
    for (std::size_t p = 0; p < cycle.size(); ++p)
    {
        SCOPED_TRACE (p);
        const auto& at = cycle[p];
        const std::string name = at.kind == 3 ? users[std::size_t (at.index)] : "";
        // A loaded user preset carries index -1: it is found by name.
        const Step current = at.kind == 3 ? Step { 3, -1 } : at;
        const auto in = sample (users, current, name);
        EXPECT_EQ (step (in, +1), cycle[(p + 1) % cycle.size()]);
        EXPECT_EQ (step (in, 0), cycle[(p + 1) % cycle.size()]);
        EXPECT_EQ (step (in, -1), cycle[(p + cycle.size() - 1) % cycle.size()]);
        EXPECT_EQ (step (in, -7), cycle[(p + cycle.size() - 1) % cycle.size()]);
    }
}

TEST (PresetMenuStep, EndsOfTheCycle)
{
    const Step defaultEntry { 1, -1 };
    // Nothing at all: Default alone, either way.
    Input empty;
    empty.current = defaultEntry;
    EXPECT_EQ (step (empty, +1), defaultEntry);
    EXPECT_EQ (step (empty, -1), defaultEntry);

    // Without user presets Default's neighbours are the first and last built-ins.
    auto noUsers = sample ({}, defaultEntry);
    EXPECT_EQ (step (noUsers, -1), (Step { 2, 2 }));
    EXPECT_EQ (step (noUsers, +1), (Step { 2, 1 }));

    // Without built-ins, the user presets.
    Input onlyUsers;
    onlyUsers.userNames = { "a", "b" };
    onlyUsers.current = defaultEntry;
    EXPECT_EQ (step (onlyUsers, +1), (Step { 3, 0 }));
    EXPECT_EQ (step (onlyUsers, -1), (Step { 3, 1 }));
}

TEST (PresetMenuStep, UnknownCurrentEntriesStepToDefault)
{
    const Step defaultEntry { 1, -1 };
    const std::vector<Input> cases {
        sample ({ "a" }, { 0, -1 }),          // nothing chosen
        sample ({ "a" }, { 3, 0 }, "gone"),  // the user preset's name is no longer listed
        sample ({ "a" }, { 2, 5 }),           // beyond the built-in list
        sample ({ "a" }, { 2, 3 }),           // a built-in whose style is not listed
        sample ({ "a" }, { 7, 0 }),           // no such kind
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (step (cases[i], +1), defaultEntry);
        EXPECT_EQ (step (cases[i], -1), defaultEntry);
    }
}

TEST (PresetMenuStep, EqualUserNamesResolveToTheFirst)
{
    // Whichever of the two was loaded, the step goes on from the first one: forward
    // gives the second one's entry, backward the entry before the first.
    const auto in = sample ({ "Dup", "Dup", "Last" }, { 3, 1 }, "Dup");
    EXPECT_EQ (step (in, +1), (Step { 3, 1 }));
    EXPECT_EQ (step (in, -1), (Step { 2, 2 }));
}

TEST (PresetMenuInput, MemberDefaults)
{
    const Input in;
    EXPECT_EQ (in.current, (Step { 0, -1 }));
    EXPECT_EQ (in.defaultLabel, "Default");
    EXPECT_FALSE (in.modified);
}
