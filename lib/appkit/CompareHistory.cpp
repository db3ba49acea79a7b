#include "appkit/CompareHistory.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <utility>

namespace quorvane::appkit
{
namespace
{
struct BusyScope
{
    explicit BusyScope (bool& f) : flag (f) { flag = true; }
    ~BusyScope() { flag = false; }
    bool& flag;
};

// Saved trees come back from XML with every property as text: read whole decimal
// integers only, without regard to the process locale; anything else is the fallback.
int intProperty (const juce::ValueTree& tree, const juce::Identifier& name, int fallback)
{
    const juce::var* v = tree.getPropertyPointer (name);
    if (v == nullptr)
        return fallback;
    if (v->isInt() || v->isInt64() || v->isBool())
    {
        const auto n = static_cast<juce::int64> (*v);
        return n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max() ? int (n) : fallback;
    }
    if (v->isString())
    {
        const std::string text = v->toString().trim().toStdString();
        int n = 0;
        const auto [end, ec] = std::from_chars (text.data(), text.data() + text.size(), n);
        return ec == std::errc() && end == text.data() + text.size() && ! text.empty() ? n : fallback;
    }
    return fallback;
}

bool equal (const juce::ValueTree& a, const juce::ValueTree& b)
{
    return a.isEquivalentTo (b);
}

void trim (std::vector<CompareHistory::UndoStep>& steps, int depth)
{
    if (steps.size() > std::size_t (depth))
        steps.erase (steps.begin(), steps.end() - depth);
}
}

CompareHistory::CompareHistory (int count_, int depth_, int debounceTicks_, Capture capture_, Apply apply_)
    : capture (std::move (capture_)),
      apply (std::move (apply_)),
      count (std::max (count_, 1)),
      depth (std::max (depth_, 1)),
      debounceTicks (std::max (debounceTicks_, 1)),
      registers (std::size_t (count)),
      histories (std::size_t (count))
{
    resetBaseline();
}

juce::String CompareHistory::undoLabel() const
{
    const auto& h = historyOf (playing);
    return h.undo.empty() ? juce::String() : h.undo.back().label;
}

juce::String CompareHistory::redoLabel() const
{
    const auto& h = historyOf (playing);
    return h.redo.empty() ? juce::String() : h.redo.back().label;
}

void CompareHistory::changed()
{
    ++changes;
    if (onChange)
        onChange();
}

void CompareHistory::resetBaseline()
{
    auto& h = current();
    h.committed = h.lastSeen = capture();
    h.stableTicks = 0;
}

void CompareHistory::pushStep (History& history, UndoStep step)
{
    history.undo.push_back (std::move (step));
    trim (history.undo, depth);
    history.redo.clear();
}

void CompareHistory::commitEdit()
{
    auto& h = current();
    if (! h.committed.isValid())
        return;
    const auto s = capture();
    forgetStoredUnlessLive (s);
    if (equal (s, h.committed))
        return;
    pushStep (h, { h.committed, {}, editReason });
    h.lastSeen = h.committed = s;
    h.stableTicks = 0;
    changed();
}

void CompareHistory::tick()
{
    if (busy)
        return;
    const BusyScope scope (busy);

    auto& h = current();
    const auto s = capture();
    forgetStoredUnlessLive (s);
    if (! h.committed.isValid())
    {
        h.lastSeen = h.committed = s;
        h.stableTicks = 0;
    }
    else if (! equal (s, h.lastSeen))
    {
        h.lastSeen = s;
        h.stableTicks = 0;
    }
    else if (! equal (s, h.committed))
    {
        if (++h.stableTicks >= debounceTicks)
        {
            pushStep (h, { h.committed, {}, editReason });
            h.committed = s;
            h.stableTicks = 0;
            changed();
        }
    }
}

void CompareHistory::undo()
{
    if (busy)
        return;
    const BusyScope scope (busy);

    commitEdit();
    auto& h = current();
    if (h.undo.empty())
        return;
    auto u = std::move (h.undo.back());
    h.undo.pop_back();
    h.redo.push_back ({ capture(), u.label, u.reason });
    trim (h.redo, depth);
    storedTree = appliedAs = {};
    apply (u.state);
    resetBaseline();
    changed();
}

void CompareHistory::redo()
{
    if (busy)
        return;
    const BusyScope scope (busy);

    commitEdit();
    auto& h = current();
    if (h.redo.empty())
        return;
    auto r = std::move (h.redo.back());
    h.redo.pop_back();
    h.undo.push_back ({ capture(), r.label, r.reason });
    trim (h.undo, depth);
    storedTree = appliedAs = {};
    apply (r.state);
    resetBaseline();
    changed();
}

void CompareHistory::switchRegister (int index)
{
    registers[std::size_t (playing)] = playingContent();
    playing = index;
    storedTree = appliedAs = {};
    auto& slot = registers[std::size_t (index)];
    if (slot.has_value())
    {
        const auto tree = *slot;
        slot.reset();
        applyStored (tree);
    }
}

void CompareHistory::selectRegister (int index)
{
    if (busy)
        return;
    const BusyScope scope (busy);

    if (! inRange (index) || index == playing)
        return;
    commitEdit();
    switchRegister (index);
    resetBaseline();
    changed();
}

void CompareHistory::copyRegister (int from, int to)
{
    if (busy)
        return;
    const BusyScope scope (busy);

    if (! inRange (from) || from == to || ! inRange (to))
        return;
    if (from != playing && ! registers[std::size_t (from)].has_value())
        return;
    const auto s = from == playing ? playingContent() : *registers[std::size_t (from)];

    if (to == playing)
    {
        commitEdit();
        auto& h = current();
        const auto before = capture();
        storedTree = appliedAs = {};
        applyStored (s);
        const auto after = capture();
        if (! equal (after, before))
        {
            h.lastSeen = h.committed = after;
            h.stableTicks = 0;
            pushStep (h, { before, {}, registerReason });
            changed();
        }
        return;
    }

    commitEdit();
    auto& slot = registers[std::size_t (to)];
    if (slot.has_value() && equal (*slot, s))
        return;
    if (slot.has_value())
        pushStep (histories[std::size_t (to)], { *slot, {}, registerReason });
    slot = s.createCopy();
    changed();
}

juce::ValueTree CompareHistory::workspace()
{
    juce::ValueTree root ("Workspace");
    root.setProperty ("schema", 1, nullptr);
    root.setProperty ("count", count, nullptr);
    root.setProperty ("active", std::clamp (playing, 0, count - 1), nullptr);

    juce::ValueTree live ("Live");
    live.appendChild (playingContent(), nullptr);
    root.appendChild (live, nullptr);

    juce::ValueTree snaps ("Snaps");
    for (int i = 0; i < count; ++i)
    {
        juce::ValueTree snap ("Snap");
        snap.setProperty ("i", i, nullptr);
        const auto& slot = registers[std::size_t (i)];
        if (slot.has_value() && i != playing)
            snap.appendChild (slot->createCopy(), nullptr);
        snaps.appendChild (snap, nullptr);
    }
    root.appendChild (snaps, nullptr);
    return root;
}

void CompareHistory::loadWorkspace (const juce::ValueTree& tree)
{
    if (! tree.hasType ("Workspace"))
        return;

    playing = intProperty (tree, "active", 0);
    if (! inRange (playing))
        playing = 0;
    for (auto& slot : registers)
        slot.reset();

    const auto snaps = tree.getChildWithName ("Snaps");
    for (const auto& snap : snaps)
    {
        const int i = intProperty (snap, "i", -1);
        if (inRange (i) && i != playing && snap.getNumChildren() > 0)
            registers[std::size_t (i)] = snap.getChild (0).createCopy();
    }
    registers[std::size_t (playing)].reset();

    storedTree = appliedAs = {};
    const auto live = tree.getChildWithName ("Live");
    if (live.isValid() && live.getNumChildren() > 0)
        applyStored (live.getChild (0).createCopy());
}

void CompareHistory::restore (const juce::ValueTree& workspaceTree)
{
    if (busy)
        return;
    const BusyScope scope (busy);

    loadWorkspace (workspaceTree);
    for (auto& h : histories)
        h = History {};
    resetBaseline();
    changed();
}

void CompareHistory::reset()
{
    if (busy)
        return;
    const BusyScope scope (busy);

    playing = 0;
    for (auto& slot : registers)
        slot.reset();
    for (auto& h : histories)
        h = History {};
    storedTree = appliedAs = {};
    resetBaseline();
    changed();
}

void CompareHistory::applyStored (const juce::ValueTree& tree)
{
    apply (tree);
    appliedAs = capture();
    if (equal (appliedAs, tree))
        storedTree = appliedAs = {};
    else
        storedTree = tree.createCopy();
}

void CompareHistory::forgetStoredUnlessLive (const juce::ValueTree& live)
{
    if (storedTree.isValid() && ! equal (live, appliedAs))
        storedTree = appliedAs = {};
}

juce::ValueTree CompareHistory::playingContent()
{
    const auto live = capture();
    forgetStoredUnlessLive (live);
    return storedTree.isValid() ? storedTree.createCopy() : live;
}
}
