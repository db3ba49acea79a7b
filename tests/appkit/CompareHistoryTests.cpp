#include "appkit/CompareHistory.h"

#include <gtest/gtest.h>

#include <memory>

using quorvane::appkit::CompareHistory;

namespace
{
// The live setting is one number. A snapshot carrying "bad" stands for text that no
// longer reads: applying it gives the default setting, 0.
struct Live
{
    int value = 0;
    int applies = 0;
    int changes = 0;
    std::unique_ptr<CompareHistory> history;

    explicit Live (int count = 4, int depth = 64, int ticks = 12)
    {
        history = std::make_unique<CompareHistory> (
            count, depth, ticks, [this] { return snap (value); },
            [this] (const juce::ValueTree& t) {
                ++applies;
                value = t.hasProperty ("bad") ? 0 : int (t.getProperty ("v"));
            });
        history->onChange = [this] { ++changes; };
    }

    static juce::ValueTree snap (int v)
    {
        juce::ValueTree t ("S");
        t.setProperty ("v", v, nullptr);
        return t;
    }

    CompareHistory& h() { return *history; }

    void ticks (int n)
    {
        for (int i = 0; i < n; ++i)
            h().tick();
    }

    // An edit the debounce records: the change, then a tick to see it and 12 quiet ones.
    void edit (int v)
    {
        value = v;
        ticks (13);
    }

    int slotValue (int i) const
    {
        const auto& slot = history->slotOf (i);
        return slot.has_value() ? int (slot->getProperty ("v")) : -1;
    }
};

int stepValue (const CompareHistory::UndoStep& s)
{
    return int (s.state.getProperty ("v"));
}

juce::ValueTree workspaceFromXml (const juce::String& xml)
{
    return juce::ValueTree::fromXml (xml);
}
}

TEST (CompareHistory, RaisesItsNumbersToOne)
{
    Live live (0, -3, 0);
    EXPECT_EQ (live.h().registerCount(), 1);
    EXPECT_EQ (live.h().depthLimit(), 1);
    live.value = 1;
    live.ticks (2); // seen, then one quiet tick records with a debounce of 1
    EXPECT_EQ (live.h().historyOf (0).undo.size(), 1u);
}

TEST (CompareHistory, OnlyTheTwelfthQuietTickRecordsAStep)
{
    Live live;
    live.value = 1;
    live.ticks (12); // seen, then 11 quiet ticks
    EXPECT_FALSE (live.h().canUndo());

    live.value = 2; // changed again: the count starts over
    live.ticks (12);
    EXPECT_FALSE (live.h().canUndo());
    EXPECT_EQ (live.changes, 0);

    live.ticks (1);
    ASSERT_EQ (live.h().historyOf (0).undo.size(), 1u);
    EXPECT_EQ (stepValue (live.h().historyOf (0).undo.back()), 0); // the setting before the first change
    EXPECT_EQ (live.changes, 1);

    // A change that returns to the baseline before the debounce records nothing.
    live.value = 9;
    live.ticks (5);
    live.value = 2;
    live.ticks (30);
    EXPECT_EQ (live.h().historyOf (0).undo.size(), 1u);
}

TEST (CompareHistory, StacksKeepTheNewestDepthSteps)
{
    Live live;
    for (int v = 1; v <= 65; ++v)
        live.edit (v);
    const auto& h = live.h().historyOf (0);
    ASSERT_EQ (h.undo.size(), 64u);
    EXPECT_EQ (stepValue (h.undo.front()), 1); // the step back to 0 was dropped
    EXPECT_EQ (stepValue (h.undo.back()), 64);

    for (int i = 0; i < 70; ++i)
        live.h().undo();
    EXPECT_EQ (live.value, 1);
    EXPECT_EQ (h.undo.size(), 0u);
    EXPECT_EQ (h.redo.size(), 64u);
    for (int i = 0; i < 70; ++i)
        live.h().redo();
    EXPECT_EQ (live.value, 65);
    EXPECT_EQ (h.undo.size(), 64u);
    EXPECT_EQ (h.redo.size(), 0u);
}

TEST (CompareHistory, UndoRightAfterAnEditUndoesItAndRedoRestoresIt)
{
    Live live;
    live.edit (1);
    live.value = 2;
    live.ticks (3); // well within the debounce
    live.h().undo();
    EXPECT_EQ (live.value, 1);
    live.h().redo();
    EXPECT_EQ (live.value, 2);
    live.h().undo();
    live.h().undo();
    EXPECT_EQ (live.value, 0);
    EXPECT_FALSE (live.h().canUndo());
    EXPECT_TRUE (live.h().canRedo());

    // A redo after a new edit finds its stack cleared by the recorded edit.
    live.value = 7;
    live.h().redo();
    EXPECT_EQ (live.value, 7);
    EXPECT_FALSE (live.h().canRedo());
    EXPECT_EQ (stepValue (live.h().historyOf (0).undo.back()), 0);
}

TEST (CompareHistory, SelectingRegistersKeepsEachOnesSettingAndHistory)
{
    Live live;
    live.edit (1);
    live.h().undo(); // register 0: one redo step
    live.h().redo();
    live.h().undo();
    ASSERT_TRUE (live.h().canRedo());

    const int changesBefore = live.changes;
    live.h().selectRegister (0); // playing already
    live.h().selectRegister (-1);
    live.h().selectRegister (4);
    EXPECT_EQ (live.changes, changesBefore);
    EXPECT_EQ (live.h().playingRegister(), 0);

    // An empty register: the live setting stays and the old register stores it.
    const int appliesBefore = live.applies;
    live.h().selectRegister (1);
    EXPECT_EQ (live.h().playingRegister(), 1);
    EXPECT_EQ (live.value, 0);
    EXPECT_EQ (live.applies, appliesBefore);
    EXPECT_EQ (live.slotValue (0), 0);
    EXPECT_FALSE (live.h().slotOf (1).has_value());
    EXPECT_FALSE (live.h().canUndo()); // register 1's history starts from this setting

    live.edit (5);
    live.edit (6);
    live.h().undo();
    EXPECT_EQ (live.value, 5);

    // Back to register 0: its stored setting is applied, register 1 keeps its own.
    live.h().selectRegister (0);
    EXPECT_EQ (live.value, 0);
    EXPECT_EQ (live.slotValue (1), 5);
    EXPECT_FALSE (live.h().slotOf (0).has_value());
    EXPECT_TRUE (live.h().canRedo()); // register 0's redo step is still there

    // A new edit clears the playing register's redo stack only.
    live.edit (3);
    EXPECT_FALSE (live.h().canRedo());
    EXPECT_EQ (live.h().historyOf (1).redo.size(), 1u);

    // Undo steps back only through this register's changes.
    live.h().undo();
    EXPECT_EQ (live.value, 0);
    live.h().undo();
    EXPECT_EQ (live.value, 0);
    EXPECT_EQ (live.h().historyOf (1).undo.size(), 1u);
}

TEST (CompareHistory, CopyingRegisters)
{
    Live live;
    live.h().selectRegister (1);
    live.edit (4);
    live.h().selectRegister (0); // register 1 stores 4
    const int changes = live.changes;

    // From an empty stored register, to itself, or out of range: nothing.
    live.h().copyRegister (2, 0);
    live.h().copyRegister (1, 1);
    live.h().copyRegister (1, 9);
    live.h().copyRegister (-1, 0);
    EXPECT_EQ (live.changes, changes);

    // Onto an equal snapshot: nothing recorded, the target as it was.
    live.h().copyRegister (0, 2); // 2 was empty: filled, no step
    EXPECT_EQ (live.slotValue (2), 0);
    EXPECT_FALSE (live.h().hasUndo (2));
    live.h().copyRegister (0, 2);
    EXPECT_FALSE (live.h().hasUndo (2));

    // Into the playing register: applied and undoable like an edit.
    live.h().copyRegister (1, 0);
    EXPECT_EQ (live.value, 4);
    ASSERT_TRUE (live.h().canUndo());
    live.h().undo();
    EXPECT_EQ (live.value, 0);

    // Over a filled stored register: its old content becomes a step of its history.
    live.value = 8;
    live.h().copyRegister (0, 1);
    EXPECT_EQ (live.slotValue (1), 8);
    ASSERT_EQ (live.h().historyOf (1).undo.size(), 2u);
    EXPECT_EQ (stepValue (live.h().historyOf (1).undo.back()), 4);
    // The pending edit to 8 was recorded first in the playing register.
    EXPECT_EQ (stepValue (live.h().historyOf (0).undo.back()), 0);
    live.h().selectRegister (1);
    live.h().undo();
    EXPECT_EQ (live.value, 4);
}

TEST (CompareHistory, StepsKeepTheirReasonThroughUndoAndRedo)
{
    Live live;
    live.h().selectRegister (1);
    live.edit (4);
    live.h().selectRegister (0); // register 1 stores 4
    live.edit (2);
    EXPECT_EQ (live.h().historyOf (0).undo.back().reason, CompareHistory::editReason);

    live.h().copyRegister (1, 0); // a copy into the playing register
    EXPECT_EQ (live.h().historyOf (0).undo.back().reason, CompareHistory::registerReason);
    live.h().undo();
    EXPECT_EQ (live.value, 2);
    EXPECT_EQ (live.h().historyOf (0).redo.back().reason, CompareHistory::registerReason);
    live.h().redo();
    EXPECT_EQ (live.value, 4);
    EXPECT_EQ (live.h().historyOf (0).undo.back().reason, CompareHistory::registerReason);
    live.h().undo();
    live.h().undo();
    EXPECT_EQ (live.value, 0);
    EXPECT_EQ (live.h().historyOf (0).redo.back().reason, CompareHistory::editReason);

    live.value = 6;
    live.h().copyRegister (0, 1); // over a filled stored register
    EXPECT_EQ (live.h().historyOf (1).undo.back().reason, CompareHistory::registerReason);
}

TEST (CompareHistory, CountsEveryChangeItReports)
{
    Live live;
    EXPECT_EQ (live.h().changeCount(), 0u);
    live.edit (1);
    live.h().selectRegister (1);
    live.h().selectRegister (1); // already playing: no change
    live.h().copyRegister (1, 2);
    live.h().undo();
    live.h().undo(); // nothing left: no change
    EXPECT_EQ (live.h().changeCount(), std::uint32_t (live.changes));
    EXPECT_GE (live.changes, 3);

    // The start-up paths count one change each.
    const auto before = live.h().changeCount();
    live.h().restore (live.h().workspace());
    EXPECT_EQ (live.h().changeCount(), before + 1);
    live.h().reset();
    EXPECT_EQ (live.h().changeCount(), before + 2);
    EXPECT_EQ (live.h().changeCount(), std::uint32_t (live.changes));
}

TEST (CompareHistory, WorkspaceWrittenAndReadBackIsEqual)
{
    Live live;
    live.edit (1);
    live.h().selectRegister (2);
    live.edit (2);
    live.h().selectRegister (3);
    live.edit (3);
    live.h().copyRegister (2, 1);

    const auto tree = live.h().workspace();
    EXPECT_TRUE (tree.hasType ("Workspace"));
    EXPECT_EQ (int (tree.getProperty ("schema")), 1);
    EXPECT_EQ (int (tree.getProperty ("count")), 4);
    EXPECT_EQ (int (tree.getProperty ("active")), 3);
    const auto xml = tree.toXmlString();

    Live other;
    other.h().restore (workspaceFromXml (xml));
    EXPECT_EQ (other.value, 3);
    EXPECT_EQ (other.h().playingRegister(), 3);
    EXPECT_EQ (other.slotValue (0), 1);
    EXPECT_EQ (other.slotValue (1), 2);
    EXPECT_EQ (other.slotValue (2), 2);
    EXPECT_FALSE (other.h().canUndo());
    EXPECT_EQ (other.changes, 1);
    EXPECT_EQ (other.h().workspace().toXmlString(), xml);

    // reset: register 0 plays, nothing stored, no steps.
    other.h().reset();
    EXPECT_EQ (other.h().playingRegister(), 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE (other.h().slotOf (i).has_value());
}

TEST (CompareHistory, ReadingAWorkspaceIgnoresWhatDoesNotFit)
{
    const auto load = [] (const char* xml) {
        auto live = std::make_unique<Live>();
        live->value = 42;
        live->h().restore (workspaceFromXml (xml));
        return live;
    };

    // "active" 7 of four registers: register 0 plays. Snaps for the playing register,
    // negative, beyond the count, without a number or without a child are ignored; a
    // later Snap of the same register replaces an earlier one.
    auto live = load (R"(<Workspace schema="1" count="4" active="7">
        <Live><S v="5"/></Live>
        <Snaps>
          <Snap i="0"><S v="10"/></Snap>
          <Snap i="-1"><S v="11"/></Snap>
          <Snap i="4"><S v="12"/></Snap>
          <Snap i="x2"><S v="13"/></Snap>
          <Snap><S v="14"/></Snap>
          <Snap i="1"><S v="15"/></Snap>
          <Snap i="1"><S v="16"/></Snap>
          <Snap i="2"/>
          <Thing i="3"><S v="17"/></Thing>
        </Snaps>
      </Workspace>)");
    EXPECT_EQ (live->h().playingRegister(), 0);
    EXPECT_EQ (live->value, 5);
    EXPECT_EQ (live->slotValue (0), -1);
    EXPECT_EQ (live->slotValue (1), 16);
    EXPECT_EQ (live->slotValue (2), -1);
    EXPECT_EQ (live->slotValue (3), 17); // the Snap's type is not looked at

    // Missing "active" reads 0; a tree of another type changes nothing but the histories.
    live = load (R"(<Workspace><Live><S v="6"/></Live></Workspace>)");
    EXPECT_EQ (live->h().playingRegister(), 0);
    EXPECT_EQ (live->value, 6);
    live = load (R"(<Other active="2"><Live><S v="6"/></Live></Other>)");
    EXPECT_EQ (live->value, 42);
    EXPECT_EQ (live->h().playingRegister(), 0);
}

TEST (CompareHistory, AStoredSnapshotThatNoLongerReadsKeepsItsTextUntilChanged)
{
    Live live;
    live.h().restore (workspaceFromXml (R"(<Workspace active="0">
        <Live><S v="1"/></Live>
        <Snaps><Snap i="1"><S v="3" bad="newer"/></Snap></Snaps></Workspace>)"));

    // Playing it gives the default setting ...
    live.h().selectRegister (1);
    EXPECT_EQ (live.value, 0);
    // ... but while untouched, the register and the saved workspace keep its own text.
    live.ticks (20);
    const auto saved = live.h().workspace().getChildWithName ("Live").getChild (0);
    EXPECT_TRUE (saved.hasProperty ("bad"));
    live.h().selectRegister (0);
    ASSERT_TRUE (live.h().slotOf (1).has_value());
    EXPECT_TRUE (live.h().slotOf (1)->hasProperty ("bad"));
    EXPECT_EQ (live.value, 1);

    // Once the user changes it, the register holds the new setting.
    live.h().selectRegister (1);
    live.value = 5;
    live.h().tick();
    live.value = 0; // even back to what the default gave
    live.h().tick();
    live.h().selectRegister (0);
    EXPECT_FALSE (live.h().slotOf (1)->hasProperty ("bad"));
    EXPECT_EQ (live.slotValue (1), 0);

    // The live snapshot of a restored workspace is kept the same way.
    Live other;
    other.h().restore (workspaceFromXml (R"(<Workspace><Live><S v="3" bad="x"/></Live></Workspace>)"));
    EXPECT_EQ (other.value, 0);
    EXPECT_TRUE (other.h().workspace().getChildWithName ("Live").getChild (0).hasProperty ("bad"));
}

TEST (CompareHistory, CallsBackIntoItselfAreIgnored)
{
    Live live;
    live.history->onChange = [&live] {
        ++live.changes;
        live.h().selectRegister (2);
        live.h().undo();
        live.h().tick();
    };
    live.edit (1);
    EXPECT_EQ (live.changes, 1);
    live.h().selectRegister (1);
    EXPECT_EQ (live.h().playingRegister(), 1);
    EXPECT_EQ (live.changes, 2);
    EXPECT_EQ (live.h().historyOf (0).undo.size(), 1u);
}
