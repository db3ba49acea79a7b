#include "HeaderFixture.h"

#include "app/HeaderTooltips.h"

#include <gtest/gtest.h>

using namespace header_testing;

namespace
{
void runMessages()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
}

const juce::ModifierKeys command = juce::ModifierKeys::commandModifier;
const juce::ModifierKeys commandShift = juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier;
}

TEST_F (HeaderTest, RegistersShowThePlayingOneAndThoseWithUndoSteps)
{
    const auto header = makeHeader();
    auto& cell = header->bar.compareCell;
    const auto lit = [&cell] {
        std::vector<int> playing, dots;
        for (int i = 0; i < cell.registerCount(); ++i)
        {
            if (cell.registerButton (i).getToggleState())
                playing.push_back (i);
            if (cell.registerButton (i).isFilled())
                dots.push_back (i);
        }
        return std::pair (playing, dots);
    };
    EXPECT_EQ (lit(), std::pair (std::vector { 0 }, std::vector<int> {}));

    live.edit (3);
    header->refresh();
    EXPECT_EQ (lit(), std::pair (std::vector { 0 }, std::vector { 0 }));

    // The keyboard's "2" selects B; an edit there gives B its dot too.
    header->selectRegister (1);
    EXPECT_EQ (lit(), std::pair (std::vector { 1 }, std::vector { 0 }));
    live.edit (4);
    header->refresh();
    EXPECT_EQ (lit(), std::pair (std::vector { 1 }, std::vector { 0, 1 }));

    // A copy into an empty register fills it but records no step there: no dot.
    cell.onCopy (1, 2);
    EXPECT_TRUE (live.history.slotOf (2).has_value());
    EXPECT_EQ (lit(), std::pair (std::vector { 1 }, std::vector { 0, 1 }));

    // A click on a register plays it.
    cell.registerButton (3).triggerClick();
    runMessages();
    EXPECT_EQ (live.history.playingRegister(), 3);
    EXPECT_EQ (lit(), std::pair (std::vector { 3 }, std::vector { 0, 1 }));
}

TEST_F (HeaderTest, UndoAndRedoFollowTheHistory)
{
    const auto header = makeHeader();
    auto& cell = header->bar.compareCell;
    EXPECT_FALSE (cell.undo.isEnabled());
    EXPECT_FALSE (cell.redo.isEnabled());
    EXPECT_EQ (cell.undo.getTooltip(), "Undo (ctrl + Z)");
    EXPECT_EQ (cell.redo.getTooltip(), "Redo (ctrl + shift + Z)");

    live.edit (5);
    header->refresh();
    EXPECT_TRUE (cell.undo.isEnabled());
    EXPECT_FALSE (cell.redo.isEnabled());

    // The undo arrow undoes and shows the result at once.
    cell.undo.triggerClick();
    runMessages();
    EXPECT_EQ (live.value, 0);
    EXPECT_FALSE (cell.undo.isEnabled());
    EXPECT_TRUE (cell.redo.isEnabled());
    EXPECT_FALSE (cell.registerButton (0).isFilled());

    cell.redo.triggerClick();
    runMessages();
    EXPECT_EQ (live.value, 5);
    EXPECT_TRUE (cell.undo.isEnabled());
    EXPECT_FALSE (cell.redo.isEnabled());

    // The keyboard's keys reach the same actions.
    header->undo();
    EXPECT_EQ (live.value, 0);
    EXPECT_TRUE (cell.redo.isEnabled());
    header->redo();
    EXPECT_EQ (live.value, 5);
    EXPECT_FALSE (cell.redo.isEnabled());
}

TEST (HeaderTooltips, HistoryTooltipNamesTheStepAndTheKey)
{
    struct Case
    {
        const char* verb;
        bool enabled;
        const char* label;
        juce::ModifierKeys mods;
        const char* expected;
    };
    for (const auto& c : { Case { "Undo", true, "Move microphone", command, "Undo Move microphone (ctrl + Z)" },
                           Case { "Undo", true, "", command, "Undo (ctrl + Z)" },
                           Case { "Undo", false, "Move microphone", command, "Undo (ctrl + Z)" },
                           Case { "Redo", true, "Blend", commandShift, "Redo Blend (ctrl + shift + Z)" } })
    {
        SCOPED_TRACE (c.expected);
        EXPECT_EQ (vantor::app::historyTooltip (c.verb, c.enabled, c.label, c.mods), c.expected);
    }
}

TEST_F (HeaderTest, PresetSlotShowsTheCurrentChoice)
{
    presets.input.extraText = "Cab";
    const auto header = makeHeader();
    auto& slot = header->bar.presetSlot;
    auto& item = slot.item;
    EXPECT_EQ (slot.input.currentName, "Default Bass Preset");
    EXPECT_EQ (item.getButtonText(), "Default Bass Preset");
    EXPECT_EQ (item.caption, ""); // the prefix only leads factory and user presets
    EXPECT_EQ (slot.nameWidth, (int) std::lround (item.textWidth ("Default Bass Preset")) + 4);

    // The widest of the default label and every factory name led by the prefix.
    int widest = slot.nameWidth;
    for (const auto& p : presets.input.builtIns)
        widest = std::max (widest, (int) std::lround (item.textWidth (p.name) + item.textWidth ("Cab") + item.captionGap()) + 4);
    EXPECT_EQ (slot.preferredWidth, widest);

    presets.input.current = { 2, 2 };
    presets.input.currentName = "Stack";
    presets.input.modified = true;
    header->refresh();
    EXPECT_EQ (item.getButtonText(), "Stack");
    EXPECT_EQ (item.caption, "Cab");
    EXPECT_EQ (slot.nameWidth, (int) std::lround (item.textWidth ("Stack") + item.textWidth ("Cab") + item.captionGap()) + 4);
    EXPECT_TRUE (slot.input.modified);
    EXPECT_EQ (item.getWidth(), slot.nameWidth);
}

TEST_F (HeaderTest, PresetSlotMeasuresItsNamesOnlyWhenTheFactoryListChanges)
{
    const auto header = makeHeader();
    auto& slot = header->bar.presetSlot;
    const int measured = slot.preferredWidth;

    // A sentinel shows whether the next refresh measured again.
    slot.preferredWidth = 7;
    presets.input.userNames.push_back ("A very long name of a user preset that is not measured");
    presets.input.current = { 3, -1 };
    presets.input.currentName = "Tight";
    header->refresh();
    EXPECT_EQ (slot.preferredWidth, 7);

    for (auto change : { +[] (Input& in) { in.builtIns.pop_back(); }, +[] (Input& in) { in.extraText = "x"; },
                         +[] (Input& in) { in.defaultLabel = "Default"; } })
    {
        slot.preferredWidth = 7;
        change (presets.input);
        header->refresh();
        EXPECT_NE (slot.preferredWidth, 7);
    }
    presets.input = sampleInput();
    header->refresh();
    EXPECT_EQ (slot.preferredWidth, measured);
}

TEST_F (HeaderTest, ArrowsStepThroughThePresets)
{
    const auto header = makeHeader();
    auto& slot = header->bar.presetSlot;
    const int inputsBefore = presets.inputs;

    // From Default, forward is the first factory preset of the first style; back is the
    // last user preset.
    slot.next.triggerClick();
    slot.previous.triggerClick();
    runMessages();
    ASSERT_EQ (presets.steps, (std::vector<Step> { { 2, 1 }, { 3, 1 } }));
    EXPECT_GT (presets.inputs, inputsBefore); // refreshed after each

    // The keyboard's arrows step from the input as it is now.
    presets.steps.clear();
    presets.input.current = { 2, 1 };
    header->stepPreset (+1);
    header->stepPreset (-1);
    EXPECT_EQ (presets.steps, (std::vector<Step> { { 2, 3 }, { 1, -1 } }));
}

TEST_F (HeaderTest, AnArrowStepToAUserPresetNamesThePresetTheSlotShowed)
{
    presets.input.current = { 3, -1 };
    presets.input.currentName = "Mellow";
    const auto header = makeHeader();

    // A preset file appeared before both since the slot was last refreshed.
    presets.input.userNames = { "Added", "Mellow", "Tight" };
    header->bar.presetSlot.next.triggerClick();
    runMessages();
    EXPECT_EQ (presets.steps, (std::vector<Step> { { 3, 2 } }));
}

TEST_F (HeaderTest, RefreshesShowTheInputAsListedWhileStepsAskForItAsItIsNow)
{
    int asListed = 0;
    auto callbacks = presets.callbacks();
    callbacks.inputAsListed = [this, &asListed] {
        ++asListed;
        auto in = presets.input;
        in.userNames = { "Mellow" }; // listed before "Tight" was saved
        return in;
    };
    Header header (live.history, std::move (callbacks), {});
    header.setSize (960, Header::fullHeight);
    EXPECT_EQ (asListed, 1);

    // An edit looks at no preset file.
    live.edit (2);
    header.refresh();
    EXPECT_EQ (presets.inputs, 0);
    EXPECT_EQ (asListed, 2);
    EXPECT_EQ (header.bar.presetSlot.input.userNames, std::vector<std::string> { "Mellow" });

    // A step asks once for the presets as they are now: back from Default is "Tight".
    header.stepPreset (-1);
    EXPECT_EQ (presets.inputs, 1);
    EXPECT_EQ (presets.steps, (std::vector<Step> { { 3, 1 } }));
}

TEST_F (HeaderTest, EmptyPresetCallbacksAreSkipped)
{
    const auto header = std::make_unique<Header> (live.history, Header::Presets {}, Header::Toolbar {});
    header->setSize (960, 50);
    EXPECT_EQ (header->stamp, nullptr); // nothing to read the version from
    header->stepPreset (1);
    header->showPresetMenuAt (header->bar.presetSlot.item);
    header->presetMenuHandler (sampleInput()) (1);
    header->presetMenuHandler (sampleInput()) (2);
    EXPECT_EQ (header->bar.presetSlot.item.getButtonText(), "");
}
