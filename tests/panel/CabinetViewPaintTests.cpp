#include "panel/PaintColours.h"
#include "panel/Palette.h"
#include "panel/Panel.h"

#include "panel/PanelFixture.h"
#include "panel/RecordingGraphics.h"

#include <numbers>

// The cabinet view: its empty state, the horn box, the found-place marks, the
// microphones with their tags and controls, the blend bar, the speaker row and the
// buttons around it. Text is 8 px per byte (PanelFixture.h).
namespace
{
using namespace testing_support;
namespace palette = vantor::palette;
namespace paint = vantor::paint;
using vantor::Panel;
using vantor::Spot;

using CabinetView = PanelTest;

RecordingGraphics viewOf (const Panel& panel)
{
    RecordingGraphics g;
    panel.paintCabinetView (g);
    EXPECT_EQ (g.depth, 0);
    return g;
}

// What lies inside the view's clip.
std::vector<Recorded> inView (const RecordingGraphics& g)
{
    return g.inside ({ 596, 4, 242, 230 });
}

std::vector<Recorded> viewIcons (const RecordingGraphics& g)
{
    std::vector<Recorded> icons;
    for (const auto& op : inView (g))
        if (op.kind == Recorded::icon)
            icons.push_back (op);
    return icons;
}

TEST_F (CabinetView, WithNoCabinetOnlyThePromptIsDrawn)
{
    Panel panel = fullPanel();
    panel.selected = -1;
    const auto g = viewOf (panel);
    ASSERT_EQ (g.ops.size(), 1u);
    EXPECT_EQ (g.ops[0].text, "CHOOSE A CABINET");
    EXPECT_EQ (g.ops[0].colour, palette::dimmerText);
    expectRect (g.ops[0].area, 480, 0, 480, 238);
}

TEST_F (CabinetView, TheHornBoxShowsTheSwitchAndTheLevelChip)
{
    const std::tuple<bool, float, const char*> cases[] {
        { false, 0.0f, "OFF" }, { true, -12.0f, "-12" }, { true, -9.0f, "-6" }, { true, -4.0f, "-6" }, { true, -3.0f, "0" }, { true, 0.0f, "0" }
    };
    for (const auto& [on, db, lit] : cases)
    {
        auto panel = fullPanel();
        panel.setup.micA.horn = on;
        panel.setup.micA.hornDb = db;
        const auto g = viewOf (panel);
        for (int i = 0; i < 4; ++i)
        {
            const auto chip = g.inside (panel.hornChipRect (i));
            ASSERT_EQ (chip.size(), 1u);
            EXPECT_EQ (chip[0].colour, chip[0].text == lit ? palette::orange : palette::dimText) << chip[0].text << " at " << db;
        }
        // The plate's outline, last of the horn, spans the horn box.
        const auto inset = panel.hornInsetRect();
        const auto plate = g.inside (inset);
        const auto outline = std::find_if (plate.rbegin(), plate.rend(), [] (const Recorded& op) { return op.kind == Recorded::drawRoundedRect; });
        ASSERT_NE (outline, plate.rend());
        EXPECT_NEAR (outline->area.w, inset.w, 1e-3);
        EXPECT_EQ (outline->colour, on ? 0xccb9a6ffu : 0x596f6b86u);
    }

    auto panel = fullPanel();
    panel.hover = { Spot::hornChip, -1, 3 };
    EXPECT_EQ (viewOf (panel).findText ("0")->colour, paint::brighter (palette::orange, 0.3f));
    panel.hover = { Spot::hornChip, -1, 1 };
    EXPECT_EQ (viewOf (panel).findText ("-12")->colour, palette::text);

    const auto noHorn = viewOf (fullPanel ("2x10-classic-tall"));
    EXPECT_EQ (noHorn.findText ("HORN"), nullptr);
    EXPECT_EQ (noHorn.findText ("-12"), nullptr);
}

TEST_F (CabinetView, MarksRunFromGreenToRedAndFadeWithTheirAlpha)
{
    const std::pair<float, std::uint32_t> cases[] {
        { 10.0f, 0xff3fae6a }, { 0.0f, 0xff3fae6a }, { -30.0f, paint::interpolated (0xff3fae6a, 0xffd5455a, 0.5f) },
        { -60.0f, 0xffd5455a }, { -100.0f, 0xffd5455a }
    };
    for (const float alpha : { 1.0f, 0.5f })
        for (const auto& [score, colour] : cases)
        {
            auto panel = fullPanel();
            panel.setup.micBOn = false;
            panel.marksAlpha = alpha;
            panel.marks = { { 0.5f, -0.5f, score } };
            const auto g = viewOf (panel);
            const auto centre = panel.pointForPosition (0.5f, -0.5f);
            const auto at = g.inside ({ centre.x - 0.5f, centre.y - 0.5f, 1, 1 });
            const auto disc = std::find_if (at.begin(), at.end(), [] (const Recorded& op) { return op.area.w == 12.0f; });
            ASSERT_NE (disc, at.end());
            EXPECT_EQ (disc->kind, Recorded::fillEllipse);
            EXPECT_EQ (disc->colour, paint::alphaTimes (colour, 0.85f * alpha)) << score;
            EXPECT_EQ ((disc + 1)->kind, Recorded::drawEllipse);
            EXPECT_EQ ((disc + 1)->colour, paint::withAlpha (0xff000000, 0.5f * alpha));
        }

    auto faded = fullPanel();
    faded.marks = { { 0.5f, -0.5f, 0.0f } };
    const auto g = viewOf (faded);
    const auto discs = g.all (Recorded::fillEllipse);
    EXPECT_TRUE (std::none_of (discs.begin(), discs.end(), [] (const Recorded& op) { return op.area.w == 12.0f; }));
}

TEST_F (CabinetView, TheMicrophoneFartherFromTheBaffleIsDrawnOnTop)
{
    const std::tuple<float, float, bool, std::vector<std::string>> cases[] {
        { 0.2f, 0.05f, true, { "sm57", "md421" } },
        { 0.05f, 0.2f, true, { "md421", "sm57" } },
        { 0.1f, 0.1f, true, { "md421", "sm57" } }, // a tie: A first, B on top
        { 0.05f, 0.2f, false, { "md421" } },
    };
    for (const auto& [a, b, bOn, order] : cases)
    {
        auto panel = fullPanel();
        panel.setup.micA.distance = a;
        panel.setup.micB.distance = b;
        panel.setup.micB.model = "sm57";
        panel.setup.micBOn = bOn;
        const auto g = viewOf (panel);
        std::vector<std::string> drawn;
        for (const auto& icon : viewIcons (g))
            drawn.push_back (icon.text);
        EXPECT_EQ (drawn, order) << a << " " << b;
        const auto texts = g.all (Recorded::label);
        EXPECT_EQ (std::count_if (texts.begin(), texts.end(), [] (const Recorded& op) { return op.text.ends_with (" cm"); }),
                   bOn ? 2 : 1);
    }
}

TEST_F (CabinetView, AMicrophoneStandsOnItsPlaceAndLeansAwayFromTheCentre)
{
    for (const float x : { 0.0f, 0.5f, -0.5f })
    {
        auto panel = fullPanel();
        panel.setup.micBOn = false;
        panel.setup.micA.x = x;
        panel.setup.micA.angle = 30.0f;
        panel.setup.micA.distance = 0.3f; // fraction 1: a 100 px picture
        const auto icons = viewIcons (viewOf (panel));
        ASSERT_EQ (icons.size(), 1u);
        const auto p = panel.micPosition (0);
        expectRect (icons[0].area, p.x - 37.5f / 2, p.y - 94, 37.5f, 100);
        EXPECT_NEAR (icons[0].angle, (x < 0 ? -1.0f : 1.0f) * std::numbers::pi_v<float> / 6, 1e-5) << x;
        EXPECT_EQ (icons[0].colour, palette::orange);
    }

    // Under the pointer, or dragged by its body, it is drawn brighter and ringed.
    auto panel = fullPanel();
    panel.hover = { Spot::micBody, 1, -1 };
    auto g = viewOf (panel);
    EXPECT_EQ (viewIcons (g).back().colour, paint::brighter (palette::lilac, 0.3f));
    const auto rings = g.all (Recorded::drawEllipse);
    EXPECT_TRUE (std::any_of (rings.begin(), rings.end(), [] (const Recorded& op) { return op.area.w == 16.0f && op.thickness == 1.2f; }));
}

TEST_F (CabinetView, DistanceTagsOfMicrophonesSideBySideMoveApart)
{
    for (const float x : { 0.0f, -1.2f, 1.2f })
    {
        auto panel = fullPanel();
        panel.setup.micA = { x, 0.0f, 0.1f, true, "", 0.0f, 0.0f };
        panel.setup.micB = { x, 0.0f, 0.12f, true, "u87", 0.0f, 0.0f };
        const auto g = viewOf (panel);
        const auto* a = g.findText ("10 cm");
        const auto* b = g.findText ("12 cm");
        ASSERT_TRUE (a && b);
        const auto& left = a->area.x < b->area.x ? *a : *b;
        const auto& right = a->area.x < b->area.x ? *b : *a;
        EXPECT_GE (right.area.x - (left.area.x + left.area.w), 6.0f - 1e-3f) << x;
        EXPECT_GE (left.area.x, 598.0f) << x;
        EXPECT_LE (right.area.x + right.area.w, 960 - 124 + 1e-3f) << x;
        EXPECT_EQ (a->colour, palette::orange);
        EXPECT_EQ (b->colour, palette::lilac);
    }
}

TEST_F (CabinetView, TheFocusedMicrophoneShowsItsDistanceSliderAndAngleArc)
{
    auto panel = fullPanel();
    panel.focusMic = 1;
    panel.setup.micB = { 0.5f, 0.0f, 0.3f, true, "u87", 20.0f, 0.0f };
    auto g = viewOf (panel);
    const auto origin = panel.distanceSliderOrigin (1);
    const auto track = g.inside ({ origin.x + 1.5f, origin.y, 3, 80 });
    ASSERT_FALSE (track.empty());
    EXPECT_EQ (track[0].colour, 0x739778ffu);
    expectRect (track[0].area, origin.x + 1.5f, origin.y, 3, 80);
    // Fraction 1: the thumb at the track's top.
    const auto thumbs = g.inside ({ origin.x + 2, origin.y - 1, 2, 2 });
    ASSERT_FALSE (thumbs.empty());
    expectRect (thumbs.back().area, origin.x - 4, origin.y - 3, 14, 6);
    EXPECT_EQ (thumbs.back().colour, palette::lilac);

    const auto arcs = g.all (Recorded::strokePath);
    ASSERT_EQ (arcs.size(), 1u);
    const auto& arc = arcs[0].path.segments.at (0);
    EXPECT_EQ (arc.from, 0.0f); // right of the centre: clockwise from 12 o'clock
    EXPECT_NEAR (arc.to, std::numbers::pi_v<float> / 3, 1e-6);
    EXPECT_EQ (arc.rx, panel.micLength (1));
    EXPECT_EQ (arcs[0].thickness, 3.0f);
    const auto* angle = g.findText ("20\xc2\xb0");
    ASSERT_NE (angle, nullptr);
    EXPECT_NEAR (angle->area.x, panel.micHandle (1).x + 10, 1e-3) << "beside the handle, on the outer side";

    panel.hover = { Spot::angleHandle, 1, -1 };
    g = viewOf (panel);
    EXPECT_EQ (g.all (Recorded::strokePath)[0].colour, 0xb29778ffu);
    EXPECT_EQ (g.findText ("20\xc2\xb0")->colour, paint::brighter (palette::lilac, 0.3f));

    panel.setup.micB.x = -0.5f;
    g = viewOf (panel);
    EXPECT_NEAR (g.all (Recorded::strokePath)[0].path.segments[0].from, -std::numbers::pi_v<float> / 3, 1e-6);

    // No controls during another drag, nor for a microphone that is off, unless its
    // own distance is being dragged.
    panel.dragMode = Panel::dragBlend;
    EXPECT_TRUE (viewOf (panel).all (Recorded::strokePath).empty());
    panel.dragMode = Panel::dragNone;
    panel.setup.micBOn = false;
    EXPECT_TRUE (viewOf (panel).all (Recorded::strokePath).empty());
    panel.dragMode = Panel::dragDistance;
    panel.dragMic = 1;
    panel.sliderTrack = { 700, 20, 6, 80 };
    g = viewOf (panel);
    EXPECT_EQ (g.all (Recorded::strokePath).size(), 1u);
    const auto dragged = g.inside ({ 703, 20, 1, 80 });
    ASSERT_FALSE (dragged.empty());
    EXPECT_EQ (dragged[0].colour, 0xb29778ffu);
}

TEST_F (CabinetView, TheBlendBarFadesItsEndsAndThumbWithOneMicrophoneOff)
{
    for (const bool bOn : { true, false })
    {
        auto panel = fullPanel();
        panel.setup.micBOn = bOn;
        panel.setup.blend = 0.25f;
        const auto g = viewOf (panel);
        const auto bar = g.inside ({ 600, 218, 250, 12 });
        ASSERT_EQ (bar.size(), 4u);
        EXPECT_EQ (bar[0].colour, palette::violet24);
        const float k = bOn ? 1.0f : 0.45f;
        EXPECT_EQ (bar[1].colour, paint::alphaTimes (palette::orange, 0.8f * k));
        EXPECT_EQ (bar[2].colour, paint::alphaTimes (palette::lilac, 0.8f * k));
        EXPECT_EQ (bar[3].colour, paint::alphaTimes (paint::interpolated (palette::orange, palette::lilac, 0.25f), k));
        expectRect (bar[3].area, 614 + 206 * 0.25f - 3, 216, 6, 14);
    }
}

TEST_F (CabinetView, TheFindButtonBreaksItsLabelWhenItDoesNotFit)
{
    auto panel = fullPanel();
    auto g = viewOf (panel);
    EXPECT_NE (g.findText ("FIND BEST"), nullptr); // 18 x 8 + 14 is wider than 99
    EXPECT_NE (g.findText ("POSITION"), nullptr);
    const auto r = panel.findButtonRect();
    EXPECT_NEAR (g.findText ("FIND BEST")->area.y, r.y + 0.5f + (r.h - 1 - 30) / 2.0f, 1e-3);

    vantor::ui::look().measure = [] (const vantor::ui::String& text, float, float) { return 4.0f * (float) text.utf8.size(); };
    panel.marksHold = true;
    g = viewOf (panel);
    ASSERT_NE (g.findText ("FIND BEST POSITION"), nullptr);
    EXPECT_EQ (g.findText ("FIND BEST POSITION")->colour, paint::brighter (palette::orange, 0.3f));
    const auto frames = g.all (Recorded::drawRoundedRect);
    EXPECT_TRUE (std::any_of (frames.begin(), frames.end(), [] (const Recorded& op) { return op.thickness == 1.6f; }));
}

TEST_F (CabinetView, TheButtonsBelowExistOnlyWithTheButtonRow)
{
    auto panel = fullPanel();
    panel.confirmPending = true;
    auto g = viewOf (panel);
    ASSERT_NE (g.findText ("SURE?"), nullptr);
    EXPECT_EQ (g.findText ("SURE?")->colour, palette::orange);
    EXPECT_NE (g.findText ("CLOSE"), nullptr);
    EXPECT_EQ (g.findText ("VELK"), nullptr);

    panel.onClose = nullptr;
    panel.showDefault = false;
    panel.onFindPlace = nullptr;
    g = viewOf (panel);
    for (const char* absent : { "SURE?", "DEFAULT", "CLOSE", "FIND BEST" })
        EXPECT_EQ (g.findText (absent), nullptr) << absent;

    auto catalogue = catalogueWithEveryOption();
    vantor::CatalogueScope scope (&catalogue);
    panel.hover = { Spot::pairButton, -1, -1 };
    g = viewOf (panel);
    ASSERT_NE (g.findText ("VELK"), nullptr);
    EXPECT_EQ (g.findText ("VELK")->colour, palette::text);
}

TEST_F (CabinetView, TheSpeakerRowEnlargesOnlyTheChipUnderThePointer)
{
    auto catalogue = catalogueWithEveryOption(); // speakers mid, dark, snap and a paper cone
    auto panel = fullPanel();
    catalogue.looks[(std::size_t) panel.selected].defaultSpeaker = "dark";
    vantor::CatalogueScope scope (&catalogue);

    const auto glyphs = [] (const RecordingGraphics& g)
    {
        std::vector<Recorded> found;
        for (const auto& op : g.all (Recorded::strokePath))
            if (op.area.y < 32)
                found.push_back (op);
        return found;
    };
    auto g = viewOf (panel);
    const auto row = glyphs (g);
    ASSERT_EQ (row.size(), 4u);
    EXPECT_EQ (row[0].path.segments.size(), 6u) << "the cone chip comes first: a loudspeaker";
    EXPECT_EQ (row[1].colour, 0xbf9778ffu);
    EXPECT_EQ (row[2].colour, palette::orange) << "the box's own speaker is in use";
    const auto dot = g.inside ({ vantor::speakerChipRect (960, 1).x + 11, 26.5f, 2, 2 });
    ASSERT_EQ (dot.size(), 1u);
    EXPECT_EQ (dot[0].colour, palette::dimText);

    panel.hover = { Spot::speakerChip, -1, 2 };
    g = viewOf (panel);
    const auto hovered = glyphs (g);
    ASSERT_EQ (hovered.size(), 4u);
    EXPECT_EQ (hovered[3].thickness, 1.8f) << "the hovered chip only enlarged, after the row";
    EXPECT_EQ (hovered[3].colour, palette::text);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (hovered[(std::size_t) i].thickness, 1.4f);
    ASSERT_NE (g.findText ("SNAP"), nullptr);
    EXPECT_EQ (g.findText ("SNAP")->area.y, 32.8f);

    panel.hover = { Spot::coneChip, -1, -1 };
    ASSERT_NE (viewOf (panel).findText ("PAPER"), nullptr);
}

TEST_F (CabinetView, APositionChipUnderThePointerMarksWhereItWouldPlaceTheMicrophone)
{
    struct Case
    {
        int mic;
        float aX, bX;
        bool bOn;
        int chip;
        float expectedX; // driver radii
    };
    const Case cases[] {
        { 0, -0.3f, 0.4f, true, 1, -0.8f }, // the side of its own x
        { 0, 0.02f, 0.4f, true, 1, -0.8f }, // on the centre line: away from B on the right
        { 0, 0.02f, -0.4f, true, 2, 0.5f },
        { 0, 0.02f, 0.4f, false, 1, 0.8f }, // B off does not count
        { 1, -0.3f, -0.2f, false, 1, 0.8f }, // B off next to A: first moved to A + 0.7
        { 1, -0.3f, -0.2f, true, 1, -0.8f },
        { 0, 0.5f, 0.4f, true, 0, 0.0f },
    };
    for (const auto& c : cases)
    {
        auto panel = fullPanel();
        panel.setup.micA.x = c.aX;
        panel.setup.micB.x = c.bX;
        panel.setup.micBOn = c.bOn;
        panel.hover = { Spot::positionChip, c.mic, c.chip };
        const auto g = viewOf (panel);
        const auto target = panel.pointForPosition (c.expectedX, 0.0f);
        const auto at = g.inside ({ target.x - 0.01f, target.y - 0.01f, 0.02f, 0.02f });
        const auto disc = std::find_if (at.begin(), at.end(), [] (const Recorded& op) { return op.area.w == 7.0f; });
        ASSERT_NE (disc, at.end()) << "mic " << c.mic << " from " << c.aX << ", " << c.bX;
        EXPECT_EQ (disc->colour, c.mic == 0 ? palette::orange : palette::lilac);
    }
}
}
