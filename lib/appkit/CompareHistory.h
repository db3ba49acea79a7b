#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace quorvane::appkit
{
// Compare registers with one undo and redo history of whole-setting snapshots per
// register. It sees the live setting only as an opaque snapshot tree that `capture`
// and `apply` hand over; two snapshots are equal when their trees are equivalent.
// Message thread only. Every public operation does nothing while another one runs
// (an apply or onChange that leads back here is ignored).
class CompareHistory
{
public:
    using Capture = std::function<juce::ValueTree()>;
    using Apply = std::function<void (const juce::ValueTree&)>;

    // Why a step was recorded: an edit of the live setting (taken in by the debounce, or
    // before an undo, redo or register switch), or a copy between registers that
    // replaced a register's content. Undo and redo move a step with its label and reason.
    enum Reason : std::int32_t
    {
        editReason = 0,
        registerReason = 1
    };

    struct UndoStep
    {
        juce::ValueTree state;
        juce::String label; // shown in the undo and redo tooltips; empty when unnamed
        std::int32_t reason = editReason;
    };

    struct History
    {
        std::vector<UndoStep> undo; // oldest first
        std::vector<UndoStep> redo; // oldest first
        juce::ValueTree committed;  // the setting the newest undo step returns from
        juce::ValueTree lastSeen;   // the setting seen by the latest tick
        std::int32_t stableTicks = 0;
    };

    // Each number is raised to at least 1. Takes the first baseline from capture.
    CompareHistory (int count, int depth, int debounceTicks, Capture capture, Apply apply);

    // Called after every change of registers or histories; may be empty.
    std::function<void()> onChange;

    // One step of the debounce: a live change that stays put for debounceTicks ticks
    // becomes one undo step.
    void tick();
    void undo();
    void redo();
    void selectRegister (int index);
    void copyRegister (int from, int to);
    // Start-up: the registers and live setting of a saved "Workspace" tree, with empty
    // histories; or all registers empty and register 0 playing.
    void restore (const juce::ValueTree& workspaceTree);
    void reset();

    // The saved form of all registers and the live setting.
    juce::ValueTree workspace();

    int registerCount() const { return count; }
    int depthLimit() const { return depth; }
    int playingRegister() const { return playing; }
    const History& historyOf (int index) const { return histories[std::size_t (index)]; }
    const std::optional<juce::ValueTree>& slotOf (int index) const { return registers[std::size_t (index)]; }
    bool hasUndo (int index) const { return ! historyOf (index).undo.empty(); }
    bool canUndo() const { return hasUndo (playing); }
    bool canRedo() const { return ! historyOf (playing).redo.empty(); }
    juce::String undoLabel() const;
    juce::String redoLabel() const;
    // Raised by one with every change of registers or histories (each onChange), so an
    // owner can tell whether anything changed since it last looked.
    std::uint32_t changeCount() const { return changes; }

private:
    History& current() { return histories[std::size_t (playing)]; }
    bool inRange (int index) const { return index >= 0 && index < count; }
    void changed();

    void resetBaseline();
    void pushStep (History& history, UndoStep step);
    void commitEdit();
    void switchRegister (int index);
    void loadWorkspace (const juce::ValueTree& tree);

    // Applies a stored tree and remembers it as the playing register's own content for
    // as long as the live setting stays as that apply left it.
    void applyStored (const juce::ValueTree& tree);
    // What the playing register holds: the remembered stored tree while the live
    // setting is unchanged since it was applied, else the live snapshot.
    juce::ValueTree playingContent();
    void forgetStoredUnlessLive (const juce::ValueTree& live);

    Capture capture;
    Apply apply;
    int count;
    int depth;
    int debounceTicks;
    std::vector<std::optional<juce::ValueTree>> registers;
    int playing = 0;
    std::vector<History> histories;
    bool busy = false;
    std::uint32_t changes = 0;

    // A stored tree that does not read back as itself (say, a snapshot from a newer
    // version that the apply replaces with a default) keeps its own text until the
    // user changes that register: storedTree is what was applied, appliedAs what the
    // live setting became.
    juce::ValueTree storedTree;
    juce::ValueTree appliedAs;
};
}
