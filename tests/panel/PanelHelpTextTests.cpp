#include "panel/Panel.h"

#include "panel/PanelFixture.h"

#include <string>
#include <vector>

namespace
{
using namespace testing_support;
using vantor::Panel;
using Lines = std::vector<std::string>;

// Text is 8 px per byte (PanelFixture.h); each test installs its own help text.
class PanelHelpText : public PanelTest
{
protected:
    const std::vector<std::string>& linesFor (const char* text, int width)
    {
        catalogue.helpText = text;
        return panel.helpLines (width);
    }

    vantor::PanelCatalogue catalogue = vantor::panelCatalogue();
    vantor::CatalogueScope scope { &catalogue };
    Panel panel;
};

TEST_F (PanelHelpText, TakesTheParagraphsOfTheCombSection)
{
    const char* text = "# a note\n"
                       "[other]\n"
                       "not shown\n"
                       "\n"
                       "[comb]\n"
                       "First line\n"
                       "# a note inside a paragraph neither ends nor joins it\n"
                       "  continues here.\t \r\n"
                       "\n"
                       "\n"
                       "Second   paragraph  \n"
                       "   \n"
                       "Third\n"
                       "[comb]\n"
                       "Fourth\n"
                       "[other]\n"
                       "not shown either\n";
    EXPECT_EQ (linesFor (text, 1000),
               (Lines { "First line continues here.", "", "Second paragraph", "", "Third", "", "Fourth" }));
}

TEST_F (PanelHelpText, WrapsWordsToTheWidth)
{
    // At 8 px a byte: "aaa bbb" is 56 wide and fits 56; a word wider than the line
    // stands alone, unbroken.
    const char* text = "[comb]\naaa bbb ccc dddddddddddd e\n";
    EXPECT_EQ (linesFor (text, 56), (Lines { "aaa bbb", "ccc", "dddddddddddd", "e" }));
    EXPECT_EQ (linesFor (text, 55), (Lines { "aaa", "bbb", "ccc", "dddddddddddd", "e" }));
    EXPECT_EQ (linesFor (text, 1000), (Lines { "aaa bbb ccc dddddddddddd e" }));
}

TEST_F (PanelHelpText, NoSectionNoLines)
{
    EXPECT_TRUE (linesFor ("[other]\nSome text\n", 500).empty());
    EXPECT_TRUE (linesFor (nullptr, 500).empty());

    panel.helpSpot = 0;
    EXPECT_EQ (panel.helpBoxRect().h, 24);
    panel.helpSpot = -1;
    EXPECT_TRUE (vantor::ui::isEmpty (panel.helpBoxRect()));
}

TEST_F (PanelHelpText, LinesAreRebuiltOnlyWhenWidthOrTextChange)
{
    int measured = 0;
    vantor::ui::look().measure = [&] (const vantor::ui::String& t, float, float)
    {
        ++measured;
        return 8.0f * (float) t.utf8.size();
    };
    const char* text = "[comb]\none two three four five six\n";

    const auto* first = &linesFor (text, 100);
    const int afterFirst = measured;
    EXPECT_GT (afterFirst, 0);
    EXPECT_EQ (&linesFor (text, 100), first);
    EXPECT_EQ (measured, afterFirst);

    const auto narrow = linesFor (text, 60);
    EXPECT_GT (measured, afterFirst);
    EXPECT_GT (narrow.size(), linesFor (text, 100).size());

    const std::string copy = text; // same words at another address: another text
    const int before = measured;
    linesFor (copy.c_str(), 100);
    EXPECT_GT (measured, before);
}

TEST_F (PanelHelpText, TheBoxGrowsUpwardsFromTheBandTop)
{
    panel.helpSpot = 0;

    // One line: 24 + 18 high, 3 px under the band's top (238).
    linesFor ("[comb]\nshort\n", 0);
    EXPECT_EQ (panel.helpBoxRect(), (vantor::ui::Rectangle<int> { 34, 241, 914, 42 }));

    // Ten one-line paragraphs: 24 + 10 x 18 + 9 x 8 = 276 high, its bottom 3 px
    // above the content's bottom (446).
    std::string ten = "[comb]\n";
    for (int i = 0; i < 10; ++i)
        ten += "line\n\n";
    linesFor (ten.c_str(), 0);
    EXPECT_EQ (panel.helpBoxRect(), (vantor::ui::Rectangle<int> { 34, 446 - 276 - 3, 914, 276 }));

    // A narrower panel wraps into more lines: a taller box, moved up. 200 words of
    // 5 bytes: 22 to a line of 886 px (10 lines), 10 to a line of 426 (20 lines).
    std::string paragraph = "[comb]\n";
    for (int i = 0; i < 200; ++i)
        paragraph += "word ";
    linesFor (paragraph.c_str(), 0);
    EXPECT_EQ (panel.helpBoxRect(), (vantor::ui::Rectangle<int> { 34, 446 - 204 - 3, 914, 204 }));
    panel.width = 500;
    EXPECT_EQ (panel.helpBoxRect(), (vantor::ui::Rectangle<int> { 34, 446 - 384 - 3, 454, 384 }));

    // Taller than the panel: the top stops at 2 and the box runs past the bottom.
    std::string twenty = "[comb]\n";
    for (int i = 0; i < 20; ++i)
        twenty += "line\n\n";
    panel.width = 960;
    linesFor (twenty.c_str(), 0);
    EXPECT_EQ (panel.helpBoxRect(), (vantor::ui::Rectangle<int> { 34, 2, 914, 24 + 20 * 18 + 19 * 8 }));
}
}
