#pragma once

// Panel layout tests measure text with a fixed advance of 8 px per UTF-8 byte,
// whatever the size and tracking, so every expected width can be worked out by
// hand: labelWidth ("CAP") = 3 x 8 + 4 = 28.
#include "panel/Panel.h"
#include "panel/UiLook.h"

#include <gtest/gtest.h>

#include <limits>

namespace testing_support
{
// Values that reach the drawing from a broken curve or setting.
inline constexpr float floatNan = std::numeric_limits<float>::quiet_NaN();
inline constexpr float floatInf = std::numeric_limits<float>::infinity();

class PanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved = vantor::ui::look();
        vantor::ui::look().measure = [] (const vantor::ui::String& text, float, float)
        {
            return 8.0f * (float) text.utf8.size();
        };
    }

    void TearDown() override { vantor::ui::look() = saved; }

    vantor::ui::Look saved;
};

// A panel at the built-in size with a cabinet selected, both microphones on and
// every optional button present: 960 x 472, of which 446 above the button row.
inline vantor::Panel fullPanel (const char* box = "4x10-classic")
{
    vantor::Panel panel;
    panel.selected = vantor::cabinetIndex (box);
    panel.onClose = [] {};
    panel.onDownload = [] {};
    panel.onFormats = [] {};
    panel.onFindPlace = [] (int, vantor::Panel::Setup) {};
    panel.setup.micBOn = true;
    return panel;
}

// The built-in catalogue with every optional element added: four back tabs and a
// wall tab, a room row, speaker chips with a cone chip, and the pair button.
inline vantor::PanelCatalogue catalogueWithEveryOption()
{
    auto c = vantor::panelCatalogue();
    c.backTabs = { 0, 1, 2, 3 };
    c.extraBackTab = true;
    c.roomNames = { "hall", "booth" };
    c.roomLabels = { "HALL", "BOOTH" };
    c.speakerNames = { "mid", "dark", "snap" };
    c.speakerLabels = { "MID", "DARK", "SNAP" };
    c.coneName = "paper";
    c.extraRow = true;
    return c;
}

inline void expectRect (vantor::ui::Rectangle<float> r, float x, float y, float w, float h)
{
    EXPECT_NEAR (r.x, x, 1e-3);
    EXPECT_NEAR (r.y, y, 1e-3);
    EXPECT_NEAR (r.w, w, 1e-3);
    EXPECT_NEAR (r.h, h, 1e-3);
}

inline void expectPoint (vantor::ui::Point<float> p, float x, float y)
{
    EXPECT_NEAR (p.x, x, 1e-3);
    EXPECT_NEAR (p.y, y, 1e-3);
}
}
