#include "panel/CabinetDrawing.h"
#include "panel/PaintColours.h"
#include "panel/Palette.h"

#include "panel/PanelFixture.h"
#include "panel/RecordingGraphics.h"

#include <limits>

// One cabinet drawn to scale: its outline by state, its port by the back shown, its
// horn by the horn switch, and the microphone places on the selected one.
namespace
{
using namespace testing_support;
namespace palette = vantor::palette;
namespace paint = vantor::paint;
using vantor::PanelSetup;

const vantor::CabLook& look (const char* name)
{
    return *vantor::lookAt (vantor::cabinetIndex (name));
}

// The look drawn at 420 px per metre, 4 px in from the corner.
RecordingGraphics drawn (const vantor::CabLook& l, const PanelSetup& setup = {}, bool selected = false,
                         bool hovered = false, bool hornHovered = false)
{
    RecordingGraphics g;
    vantor::drawCabinet (g, l, setup, selected, hovered, hornHovered, { 4, 4, l.width * 420, l.height * 420 });
    return g;
}

// The port slot: the only shape filled opaque black with a 1 px corner.
std::vector<Recorded> ports (const RecordingGraphics& g)
{
    std::vector<Recorded> found;
    for (const auto& op : g.all (Recorded::fillRoundedRect))
        if (op.colour == 0xff000000 && op.corner == 1.0f)
            found.push_back (op);
    return found;
}

TEST (DrawCabinet, TheOutlineShowsSelectionThenHover)
{
    const auto& l = look ("2x10-round");
    const std::tuple<bool, bool, std::uint32_t, float> cases[] {
        { true, true, palette::orange, 1.5f }, { false, true, 0xb29778ff, 1.0f }, { false, false, palette::violet24, 1.0f }
    };
    for (const auto& [selected, hovered, colour, thickness] : cases)
    {
        const auto g = drawn (l, {}, selected, hovered);
        const auto outline = g.all (Recorded::drawRoundedRect).front();
        EXPECT_EQ (outline.colour, colour);
        EXPECT_EQ (outline.thickness, thickness);
        expectRect (outline.area, 4, 4, l.width * 420, l.height * 420);
        EXPECT_EQ (g.ops[0].colour, palette::dark);    // the body
        EXPECT_EQ (g.ops[1].colour, palette::darkest); // the baffle
        expectRect (g.ops[1].area, 14.5f, 14.5f, l.width * 420 - 21, l.height * 420 - 21); // 0.025 m in
    }
}

TEST (DrawCabinet, ThePortFollowsTheBackShown)
{
    // 4x10-classic is closed and has no port; 1x15-classic has one and is ported.
    PanelSetup setup;
    const auto& closedBox = look ("4x10-classic");
    EXPECT_TRUE (ports (drawn (closedBox)).empty());
    setup.back = 1;
    EXPECT_TRUE (ports (drawn (closedBox, setup)).empty()) << "a tile that is not selected shows its own back";
    const auto portedClosedBox = ports (drawn (closedBox, setup, true));
    ASSERT_EQ (portedClosedBox.size(), 1u);
    // Centred at (0, -height / 2 + 0.045 m), 0.2 m wide, 0.035 m high.
    expectPoint (portedClosedBox[0].centre(), 4 + 0.305f * 420, 4 + (0.33f + 0.33f - 0.045f) * 420);
    EXPECT_NEAR (portedClosedBox[0].area.w, 0.2f * 420, 1e-3);
    EXPECT_NEAR (portedClosedBox[0].area.h, 0.035f * 420, 1e-3);

    const auto& portedBox = look ("1x15-classic");
    EXPECT_EQ (ports (drawn (portedBox)).size(), 1u);
    for (const int back : { -1, 1 })
    {
        setup.back = back;
        const auto own = ports (drawn (portedBox, setup, true));
        ASSERT_EQ (own.size(), 1u) << back;
        expectPoint (own[0].centre(), 4 + 0.305f * 420, 4 + (0.28f + 0.22f) * 420);
    }
    for (const int back : { 0, 2, 3 })
    {
        setup.back = back;
        EXPECT_TRUE (ports (drawn (portedBox, setup, true)).empty()) << back;
    }
}

TEST (DrawCabinet, TheHornIsDimWhileSwitchedOffAndBrighterUnderThePointer)
{
    const auto& l = look ("4x10-classic");
    PanelSetup off;
    off.micA.horn = false;
    const std::tuple<PanelSetup, bool, bool, std::uint32_t> cases[] {
        { {}, false, false, 0x8cb9a6ff },
        { {}, true, false, 0xe6b9a6ff },
        { {}, true, true, paint::brighter (0xe6b9a6ff, 0.4f) },
        { off, false, false, 0x8cb9a6ff }, // only the selected tile shows the switch
        { off, true, false, 0x666f6b86 },
        { off, true, true, 0xcc6f6b86 },
    };
    for (const auto& [setup, selected, hornHovered, colour] : cases)
    {
        const auto g = drawn (l, setup, selected, false, hornHovered);
        // The horn's last stroke is the plate's outline in the horn colour itself.
        const auto outlines = g.all (Recorded::drawRoundedRect);
        EXPECT_EQ (outlines.back().colour, colour) << selected << hornHovered;
        expectPoint (outlines.back().centre(), 4 + 0.305f * 420, 4 + 0.33f * 420);
    }
    EXPECT_EQ (drawn (look ("2x10-classic-tall")).all (Recorded::drawRoundedRect).size(), 1u) << "no horn, only the outline";
}

TEST (DrawCabinet, DriversAreRingsWithDustCapsAndTheSelectedTileShowsTheMicrophones)
{
    const auto& l = look ("4x10-classic");
    const auto plain = drawn (l);
    const auto rings = plain.all (Recorded::drawEllipse);
    ASSERT_EQ (rings.size(), 8u);
    EXPECT_EQ (rings[0].colour, 0x809778ffu);
    EXPECT_NEAR (rings[0].area.w, 2 * 0.105f * 420, 1e-3);
    EXPECT_NEAR (rings[1].area.w, 0.105f * 420 / 2, 1e-3);
    EXPECT_TRUE (plain.all (Recorded::fillEllipse).empty()) << "no microphones off the selected tile";

    PanelSetup setup;
    setup.micBOn = true;
    setup.micA.x = 1.0f;
    const auto selected = drawn (l, setup, true);
    EXPECT_EQ (selected.all (Recorded::drawEllipse)[0].colour, 0xd99778ffu);
    const auto dots = selected.all (Recorded::fillEllipse);
    ASSERT_EQ (dots.size(), 2u);
    EXPECT_EQ (dots[0].colour, palette::lilac); // B first, A over it
    EXPECT_EQ (dots[1].colour, palette::orange);
    // A sits one driver radius right of the first driver (-0.145, 0.145 m).
    expectPoint (dots[1].centre(), 4 + (0.305f - 0.145f + 0.105f) * 420, 4 + (0.33f - 0.145f) * 420);
    EXPECT_EQ (dots[1].area.w, 5.0f);

    setup.micA.x = std::numeric_limits<float>::quiet_NaN();
    const auto skipped = drawn (l, setup, true);
    EXPECT_EQ (skipped.all (Recorded::fillEllipse).size(), 1u);
    EXPECT_TRUE (skipped.everyNumberFinite());
}
}
