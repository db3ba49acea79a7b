#include "panel/FrequencyText.h"
#include "panel/PaintColours.h"
#include "panel/Palette.h"
#include "panel/PanelDrawing.h"

#include "panel/PanelFixture.h"
#include "panel/RecordingGraphics.h"

#include <cmath>
#include <limits>

// The small drawing routines of the panel: colour arithmetic, frequency text, the
// voicing pictograms, text buttons, toggle and chip colours, and the microphone
// columns.
namespace
{
using namespace testing_support;
namespace palette = vantor::palette;
namespace paint = vantor::paint;
using vantor::Panel;
using vantor::Spot;


std::uint32_t alphaOf (std::uint32_t argb)
{
    return argb >> 24;
}

TEST (PaintColours, AlphaIsRoundedHeldToAByteAndNanIsTransparent)
{
    EXPECT_EQ (paint::alphaTimes (0x99ffffff, 0.45f), 0x45ffffffu); // 153 x 0.45 = 68.85
    EXPECT_EQ (paint::alphaTimes (0xffff8a3d, 0.45f), 0x73ff8a3du); // 114.75 rounds up
    EXPECT_EQ (paint::alphaTimes (0x80ff8a3d, 3.0f), 0xffff8a3du);
    EXPECT_EQ (paint::alphaTimes (0xffff8a3d, -1.0f), 0x00ff8a3du);
    EXPECT_EQ (paint::alphaTimes (0xffff8a3d, floatNan), 0x00ff8a3du);
    EXPECT_EQ (paint::withAlpha (0xff000000, 0.5f), 0x80000000u); // 127.5 rounds up
    EXPECT_EQ (paint::withAlpha (0xff000000, floatNan), 0x00000000u);
    EXPECT_EQ (paint::withAlpha (0x12345678, 7.0), 0xff345678u);
    EXPECT_EQ (paint::withAlpha (0x12345678, -1.0), 0x00345678u);

    // Brightened by 0.3: 255 - (255 - c) / 1.3, truncated.
    EXPECT_EQ (paint::brighter (palette::orange, 0.3f), 0xffffa569u); // 138 -> 165, 61 -> 105
    EXPECT_EQ (paint::interpolated (0xff3fae6a, 0xffd5455a, 0.0f), 0xff3fae6au);
    EXPECT_EQ (paint::interpolated (0xff3fae6a, 0xffd5455a, 1.0f), 0xffd5455au);

    EXPECT_FLOAT_EQ (paint::smoothstep (0.5f), 0.5f);
    EXPECT_FLOAT_EQ (paint::smoothstep (0.25f), 0.15625f);
    EXPECT_FLOAT_EQ (paint::smoothstep (2.0f), 1.0f);
    EXPECT_FLOAT_EQ (paint::smoothstep (floatNan), 0.0f);
}

TEST (FrequencyText, HertzBelowAKilohertzThenKilohertzWithTwoOrOneDecimals)
{
    const std::pair<double, const char*> cases[] {
        { 250.0, "250 HZ" },      { 49.5, "50 HZ" },         { 999.4, "999 HZ" },
        { 999.6, "1000 HZ" },     { 1000.0, "1.00 KHZ" },    { 3500.0, "3.50 KHZ" },
        { 9999.0, "10.00 KHZ" },  { 12000.0, "12.0 KHZ" },   { 0.0, "0 HZ" },
    };
    for (const auto& [hz, text] : cases)
        EXPECT_EQ (vantor::formatHz (hz), text) << hz;
    EXPECT_EQ (vantor::formatHz (std::nan ("")), "");
}

TEST (VoicingShape, FollowsItsCurveAndIsFlatForAnUnknownName)
{
    EXPECT_NEAR (vantor::voicingShape ("mid", 0.5f), 0.15f, 1e-6);
    EXPECT_NEAR (vantor::voicingShape ("mid", 0.0f), 0.75f - 0.6f * std::exp (-std::pow (0.5f / 0.17f, 2.0f)), 1e-6);
    EXPECT_NEAR (vantor::voicingShape ("bright", 0.2f), 0.8f, 1e-6); // u held at 0 before 0.35
    EXPECT_NEAR (vantor::voicingShape ("bright", 1.0f), 0.08f, 1e-6);
    EXPECT_NEAR (vantor::voicingShape ("dark", 1.0f), 0.93f, 1e-6);
    EXPECT_NEAR (vantor::voicingShape ("snap", 0.7f), 0.05f, 1e-6);
    EXPECT_NEAR (vantor::voicingShape ("scoop", 0.5f), 0.85f, 1e-6);
    for (const float t : { 0.0f, 0.3f, 1.0f })
        EXPECT_EQ (vantor::voicingShape ("warm", t), 0.5f);
}

TEST (VoicingGlyph, ANameDrawsItsCurveAcrossTheBoxAndNoNameALoudspeaker)
{
    RecordingGraphics g;
    vantor::drawVoicingGlyph (g, "warm", palette::orange, { 10, 20, 24, 14 }, 1.4f);
    ASSERT_EQ (g.ops.size(), 1u);
    const auto& curve = g.ops[0];
    EXPECT_EQ (curve.kind, Recorded::strokePath);
    EXPECT_EQ (curve.colour, palette::orange);
    EXPECT_EQ (curve.thickness, 1.4f);
    ASSERT_EQ (curve.path.segments.size(), 25u);
    EXPECT_EQ (curve.path.segments.front().x, 10.0f);
    EXPECT_EQ (curve.path.segments.back().x, 34.0f);
    for (const auto& point : curve.path.segments)
        EXPECT_EQ (point.y, 27.0f); // a flat line at half height

    RecordingGraphics speaker;
    vantor::drawVoicingGlyph (speaker, "", palette::violet, { 0, 0, 100, 100 }, 1.8f);
    ASSERT_EQ (speaker.ops.size(), 2u);
    EXPECT_EQ (speaker.ops[0].path.segments.size(), 6u);
    expectRect (speaker.ops[1].area, 55, 34, 17, 32); // the magnet
}

TEST (TextButton, ConfirmingIsOrangeHoveredIsLighterAndEmptyIsNothing)
{
    struct Case
    {
        bool confirming, hovered;
        std::uint32_t outline, label;
        float thickness;
    };
    const Case cases[] { { false, false, palette::dimmerText, palette::dimText, 1.0f },
                         { false, true, palette::dimText, palette::text, 1.0f },
                         { true, false, palette::orange, palette::orange, 1.2f } };
    for (const auto& c : cases)
    {
        RecordingGraphics g;
        vantor::drawTextButton (g, "CLOSE", { 900, 450, 60, 22 }, c.confirming, c.hovered);
        ASSERT_EQ (g.ops.size(), 3u);
        EXPECT_EQ (g.ops[0].colour, palette::dark);
        expectRect (g.ops[0].area, 900.5f, 451.5f, 59, 19);
        EXPECT_EQ (g.ops[1].colour, c.outline);
        EXPECT_EQ (g.ops[1].thickness, c.thickness);
        EXPECT_EQ (g.ops[2].colour, c.label);
        EXPECT_EQ (g.ops[2].text, "CLOSE");
    }
    RecordingGraphics none;
    vantor::drawTextButton (none, "CLOSE", {}, false, false);
    EXPECT_TRUE (none.ops.empty());
}

using PanelColours = PanelTest;

TEST_F (PanelColours, TogglesAndSpeakerChipsLightUpWhenOnOrHovered)
{
    Panel panel;
    EXPECT_EQ (panel.toggleColour (true, Spot::align), palette::orange);
    EXPECT_EQ (panel.toggleColour (false, Spot::align), palette::dimmerText);
    panel.hover = { Spot::align, -1, -1 };
    EXPECT_EQ (panel.toggleColour (true, Spot::align), paint::brighter (palette::orange, 0.3f));
    EXPECT_EQ (panel.toggleColour (false, Spot::align), palette::text);
    EXPECT_EQ (panel.toggleColour (false, Spot::invert), palette::dimmerText); // another toggle is hovered

    panel.hover = {};
    EXPECT_EQ (panel.speakerChipColour (2, 2), palette::orange);
    EXPECT_EQ (panel.speakerChipColour (2, 1), 0xbf9778ffu);
    EXPECT_EQ (panel.speakerChipColour (2, -1), 0xbf9778ffu); // the cone chip follows the cone flag
    panel.setup.cone = true;
    EXPECT_EQ (panel.speakerChipColour (2, -1), palette::orange);
    panel.hover = { Spot::speakerChip, -1, 1 };
    EXPECT_EQ (panel.speakerChipColour (2, 1), palette::text);
    panel.hover = { Spot::coneChip, -1, -1 };
    EXPECT_EQ (panel.speakerChipColour (2, -1), paint::brighter (palette::orange, 0.3f));
}

using MicColumn = PanelTest;

std::vector<Recorded> columnOps (const Panel& panel, int mic)
{
    RecordingGraphics g;
    panel.drawMicColumn (g, mic);
    return g.ops;
}

TEST_F (MicColumn, AMicrophoneThatIsOffIsDrawnAtAFractionOfItsAlpha)
{
    auto panel = fullPanel();
    panel.setup.micBOn = false;
    panel.setup.micB.model = "u47";
    for (const auto& op : columnOps (panel, 1))
        EXPECT_LE (alphaOf (op.colour), 115u) << op.text; // 0.45 of 255, rounded

    RecordingGraphics g;
    panel.drawMicColumn (g, 1);
    const auto* current = g.findText ("U47");
    ASSERT_NE (current, nullptr);
    EXPECT_EQ (current->colour, paint::alphaTimes (palette::lilac, 0.45f));
    const auto* title = g.findText ("MIC B");
    ASSERT_NE (title, nullptr);
    EXPECT_EQ (title->justification, vantor::ui::justify::centredRight);

    // Microphone A is on: its current model (the box's default) in full orange.
    RecordingGraphics a;
    panel.drawMicColumn (a, 0);
    ASSERT_NE (a.findText ("MD421"), nullptr);
    EXPECT_EQ (a.findText ("MD421")->colour, palette::orange);
    EXPECT_EQ (a.findText ("md421")->colour, palette::orange); // its icon
    EXPECT_EQ (a.findText ("SM57")->colour, palette::dimmerText);
}

TEST_F (MicColumn, APositionChipIsLitWhileTheMicrophoneSitsOnItsPlace)
{
    struct Case
    {
        float x, distance, angle;
        const char* lit; // "" none
    };
    const Case cases[] { { -0.8f, 0.04f, 0.0f, "EDGE" }, { -0.79f, 0.04f, 0.0f, "EDGE" }, { -0.8f, 0.045f, 0.0f, "" },
                         { 0.0f, 0.05f, 0.0f, "CAP" },   { 0.5f, 0.05f, 35.0f, "OFF" },   { -0.5f, 0.05f, 35.5f, "OFF" },
                         { 0.5f, 0.05f, 36.5f, "" } };
    for (const auto& c : cases)
    {
        auto panel = fullPanel();
        panel.setup.micA.x = c.x;
        panel.setup.micA.distance = c.distance;
        panel.setup.micA.angle = c.angle;
        RecordingGraphics g;
        panel.drawMicColumn (g, 0);
        for (const char* chip : { "CAP", "EDGE", "OFF" })
            EXPECT_EQ (g.findText (chip)->colour, std::string (chip) == c.lit ? palette::orange : palette::dimText)
                << chip << " at x " << c.x << ", " << c.distance << " m, " << c.angle << " degrees";
    }
}

TEST_F (MicColumn, TheShiftKnobTravelsTheTrackAndItsValueIsSigned)
{
    const std::tuple<float, float, const char*> cases[] {
        { 0.0f, 48.0f, "0.00 ms" }, { -1.0f, 0.0f, "-1.00 ms" }, { 1.0f, 96.0f, "+1.00 ms" }, { 0.25f, 60.0f, "+0.25 ms" }
    };
    for (const auto& [shift, along, text] : cases)
    {
        auto panel = fullPanel();
        panel.setup.shift = shift;
        RecordingGraphics g;
        panel.drawMicColumn (g, 1);
        const auto origin = panel.shiftSliderOrigin();
        const auto knob = g.ops.back();
        EXPECT_NEAR (knob.centre().x, origin.x + along, 1e-3) << shift;
        EXPECT_EQ (knob.colour, palette::lilac);
        const auto* value = g.findText (text);
        ASSERT_NE (value, nullptr) << text;
        EXPECT_EQ (value->colour, shift != 0.0f ? palette::lilac : palette::dimText);
    }
}

TEST_F (MicColumn, AlignAndInvertShowOnOnlyWithBothMicrophonesOn)
{
    auto panel = fullPanel();
    panel.setup.invert = true;
    RecordingGraphics both;
    panel.drawMicColumn (both, 1);
    EXPECT_EQ (both.findText ("ALIGN")->colour, palette::orange);
    EXPECT_EQ (both.findText ("\xc3\x98")->colour, palette::orange);

    panel.setup.micBOn = false;
    RecordingGraphics one;
    panel.drawMicColumn (one, 1);
    EXPECT_EQ (one.findText ("ALIGN")->colour, paint::alphaTimes (palette::dimmerText, 0.45f));
    EXPECT_EQ (one.findText ("\xc3\x98")->colour, paint::alphaTimes (palette::dimmerText, 0.45f));
}
}
