/*
 * Checks InputList's layout, meter arithmetic and mouse handling without putting a window on
 * screen. Geometry is read back from lists built with a fixed title width, meter bars come
 * straight from the static barFor, and clicks are hand-made events passed to mouseDown. The
 * fixture's JUCE initialiser has to outlive every list, so lists are locals of the test bodies.
 */
#include "audio/InputList.h"

#include <gtest/gtest.h>

using quorvane::appkit::InputList;
using quorvane::appkit::InputListStyle;

namespace
{
struct InputListTest : testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;

    // A fixed title width, so geometry does not depend on the fonts installed.
    static InputListStyle style (float titleWidth = 100.0f)
    {
        InputListStyle s;
        s.textWidth = [titleWidth] (const juce::String&, juce::Font) { return titleWidth; };
        return s;
    }
};
}

TEST_F (InputListTest, GridGeometry)
{
    // Height is 48 plus 28 per row, so 5 rows give 188. Zero channels still get one cell, and 100
    // are laid out like 64.
    const struct { int channels, columns, rows, height; } cases[] {
        { 1, 1, 1, 76 }, { 8, 1, 8, 272 }, { 9, 2, 5, 188 }, { 64, 8, 8, 272 }, { 0, 1, 1, 76 }, { 100, 8, 8, 272 },
    };
    for (const auto& c : cases)
    {
        InputList list ("Interface", style(), c.channels, {});
        EXPECT_EQ (list.columnCount(), c.columns) << c.channels;
        EXPECT_EQ (list.rowCount(), c.rows) << c.channels;
        EXPECT_EQ (list.getHeight(), c.height) << c.channels;
    }
    // The larger of title width + 36 and columns * 156 + 20 wins: 176 over 136 here, 336 over 176
    // on the next line.
    EXPECT_EQ (InputList ("x", style (100.0f), 1, {}).getWidth(), 176);
    EXPECT_EQ (InputList ("x", style (300.0f), 1, {}).getWidth(), 336);
    EXPECT_GE (InputList ("x", style(), 64, {}).getWidth(), 1268);
}

TEST_F (InputListTest, CellsFillColumnByColumnAndAreCentred)
{
    InputList list ("x", style (400.0f), 9, {}); // width 436, two columns of 156
    // Two columns take 312 of the 436, and half of the remaining 124 puts the first at x 62.
    EXPECT_EQ (list.cellBounds (0), juce::Rectangle<int> (62, 38, 156, 28));
    EXPECT_EQ (list.cellBounds (4), juce::Rectangle<int> (62, 38 + 4 * 28, 156, 28));
    EXPECT_EQ (list.cellBounds (5), juce::Rectangle<int> (62 + 156, 38, 156, 28));
}

TEST_F (InputListTest, MeterBars)
{
    const InputListStyle s;
    const auto full = InputList::barFor (1.0f, 86.0f, s);
    ASSERT_TRUE (full);
    EXPECT_FLOAT_EQ (full->width, 86.0f);
    EXPECT_TRUE (full->hot);

    const auto half = InputList::barFor (0.5f, 86.0f, s);
    ASSERT_TRUE (half);
    // 0.5 is about -6.02 dB, and on a scale from -60 to 0 dB that fills 1 - 6.02 / 60 = 0.8997.
    EXPECT_NEAR (half->width / 86.0f, 0.8997f, 1e-4);
    EXPECT_FALSE (half->hot);

    EXPECT_FALSE (InputList::barFor (0.001f, 86.0f, s));
    EXPECT_FALSE (InputList::barFor (0.0f, 86.0f, s));

    // Just above the -60 dB floor the proportional width would be about 0.12, so the minimum of 6
    // applies.
    const auto pill = InputList::barFor (0.00101f, 86.0f, s);
    ASSERT_TRUE (pill);
    EXPECT_FLOAT_EQ (pill->width, 6.0f);
}

TEST_F (InputListTest, ClicksSelectTheCellUnderThePointer)
{
    std::vector<int> selected;
    InputList::Callbacks callbacks;
    callbacks.onSelect = [&] (int index, juce::ModifierKeys) { selected.push_back (index); };
    InputList list ("x", style(), 8, std::move (callbacks));

    auto click = [&] (int x, int y)
    {
        const juce::Point<float> at ((float) x, (float) y);
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        list.mouseDown (juce::MouseEvent (source, at, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &list, &list,
                                          juce::Time(), at, juce::Time(), 1, false));
    };
    const auto second = list.cellBounds (1);
    click (second.getX() + 1, second.getY() + 1); // the margin inside the cell
    click (second.getCentreX(), 10);               // the title strip
    // Cell 1 ends at y 94, so this is y 149, the last pixel row of cell 3.
    click (second.getCentreX(), second.getBottom() + 2 * 28 - 1);
    EXPECT_EQ (selected, (std::vector<int> { 1, 3 }));
}
