#include "appkit/chrome/CompareCell.h"
#include "appkit/chrome/RegisterMenu.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace quorvane::appkit::chrome;

namespace
{
struct Entry
{
    int id;
    std::string text;
    bool header;

    bool operator== (const Entry&) const = default;
};

std::vector<Entry> entriesOf (const juce::PopupMenu& menu)
{
    std::vector<Entry> entries;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        entries.push_back ({ item.itemID, item.text.toStdString(), item.isSectionHeader });
    }
    return entries;
}

class RegisterMenuTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI gui;
};
}

TEST_F (RegisterMenuTest, OffersEveryOtherRegisterAndThePlayingOne)
{
    EXPECT_EQ (entriesOf (registerCopyMenu (1, 4, 0)), (std::vector<Entry> { { 0, "Register B", true },
                                                                           { 1, "Copy to A", false },
                                                                           { 3, "Copy to C", false },
                                                                           { 4, "Copy to D", false },
                                                                           { 100, "Copy the one playing here", false } }));
    // The playing register cannot be copied onto itself.
    EXPECT_EQ (entriesOf (registerCopyMenu (0, 2, 0)),
               (std::vector<Entry> { { 0, "Register A", true }, { 2, "Copy to B", false } }));
}

TEST_F (RegisterMenuTest, ResultsNameTheCopy)
{
    struct Case
    {
        int result, index, playing;
        std::optional<RegisterCopy> copy;
    };
    const Case cases[] = {
        { 3, 1, 0, RegisterCopy { 1, 2 } },
        { 1, 3, 3, RegisterCopy { 3, 0 } },
        { 100, 1, 3, RegisterCopy { 3, 1 } },
        { 0, 1, 0, std::nullopt },   // dismissed
        { 2, 1, 0, std::nullopt },   // itself: not offered
        { 5, 1, 0, std::nullopt },   // beyond the registers
        { -1, 1, 0, std::nullopt },
        { 100, 2, 2, std::nullopt }, // the playing one onto itself
    };
    for (const auto& c : cases)
        EXPECT_EQ (chosenCopy (c.result, c.index, 4, c.playing), c.copy) << c.result << " " << c.index;
}

TEST_F (RegisterMenuTest, HandlerCopiesUntilTheCellIsGone)
{
    auto cell = std::make_unique<CompareCell> (4, ChromeTheme {});
    std::vector<RegisterCopy> copies;
    const auto copy = [&copies] (int from, int to) { copies.push_back ({ from, to }); };

    auto handler = cell->copyMenuHandler (1, 4, 0, copy);
    handler (0);
    handler (4);
    handler (100);
    EXPECT_EQ (copies, (std::vector<RegisterCopy> { { 1, 3 }, { 0, 1 } }));

    cell.reset();
    handler (3);
    EXPECT_EQ (copies.size(), 2u);
}

TEST_F (RegisterMenuTest, ShowsTheMenuAsynchronously)
{
    juce::Component host;
    CompareCell cell (4, ChromeTheme {});
    host.setBounds (0, 0, 200, 40);
    host.addAndMakeVisible (cell);
    cell.setBounds (0, 0, 160, 34);
    host.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    host.setVisible (true);

    auto copies = 0;
    for (const auto index : { 1, 7 }) // a register the cell has no button for opens at the cell
    {
        cell.showCopyMenu (index, 8, 0, nullptr, [&copies] (int, int) { ++copies; });
        EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    }
    EXPECT_EQ (copies, 0);
    host.removeFromDesktop();
}
