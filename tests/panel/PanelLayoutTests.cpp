#include "panel/Panel.h"

#include "panel/PanelFixture.h"

#include <cmath>
#include <numbers>

// Expected numbers are worked out by hand from the layout rules (text is 8 px per
// byte here, see PanelFixture.h); the comments show the arithmetic.
namespace
{
using namespace testing_support;
using vantor::Panel;
using vantor::ui::Rectangle;

using PanelLayout = PanelTest;

TEST_F (PanelLayout, FrameAtTheBuiltInSize)
{
    // 960 x 472 with the DEFAULT button: 446 above the 26 px button row.
    const Panel panel;
    EXPECT_EQ (panel.buttonRowAllowance(), -26);
    EXPECT_EQ (panel.contentHeight(), 446);
    EXPECT_EQ (panel.bandTop(), 238);
    EXPECT_EQ (panel.bandRect(), (Rectangle<int> { 0, 238, 960, 208 }));
    expectRect (panel.cabinetViewRect(), 596, 4, 242, 208);
    expectRect (panel.plotRect(), 36, 247, 912, 179); // 446 - 247 - 20
    EXPECT_EQ (panel.tileArea(), (Rectangle<int> { 0, 52, 466, 184 }));
    EXPECT_EQ (panel.helpButtonRect(), (Rectangle<int> { 5, 238, 24, 24 }));

    // DEFAULT alone: bd = 7 x 8 + 4 + 14 = 74, flush right.
    EXPECT_EQ (panel.defaultRect(), (Rectangle<int> { 886, 450, 74, 22 }));
    EXPECT_TRUE (vantor::ui::isEmpty (panel.closeRect()));
}

TEST_F (PanelLayout, WithoutTheButtonRowTheBandReachesTheBottom)
{
    Panel panel;
    panel.showDefault = false;
    EXPECT_EQ (panel.buttonRowAllowance(), 0);
    EXPECT_EQ (panel.bandTop(), 238);
    expectRect (panel.cabinetViewRect(), 596, 4, 242, 208);
    expectRect (panel.plotRect(), 36, 247, 912, 205);
    EXPECT_EQ (panel.tileArea(), (Rectangle<int> { 0, 52, 466, 184 }));
    EXPECT_TRUE (vantor::ui::isEmpty (panel.defaultRect()));
}

TEST_F (PanelLayout, CloseSitsRightOfDefault)
{
    Panel panel;
    panel.onClose = [] {};
    // bc = 5 x 8 + 4 + 14 = 58; DEFAULT 6 px left of it.
    EXPECT_EQ (panel.closeRect(), (Rectangle<int> { 902, 450, 58, 22 }));
    EXPECT_EQ (panel.defaultRect(), (Rectangle<int> { 960 - 74 - 58 - 6, 450, 74, 22 }));

    panel.showDefault = false; // CLOSE alone still keeps the button row
    EXPECT_EQ (panel.buttonRowAllowance(), -26);
    EXPECT_TRUE (vantor::ui::isEmpty (panel.defaultRect()));
}

TEST_F (PanelLayout, ShortPanelKeepsA208PixelBandAndMovesOnlyBandRules)
{
    auto panel = fullPanel();
    panel.showDefault = false;
    panel.onClose = nullptr;
    panel.height = 400;

    EXPECT_EQ (panel.bandTop(), 192); // 400 - 446 + 238
    expectRect (panel.cabinetViewRect(), 596, 4, 242, 162);
    expectRect (panel.plotRect(), 36, 201, 912, 179);
    expectRect (panel.blendBarRect(), 614, 174, 206, 6);
    EXPECT_EQ (panel.helpButtonRect(), (Rectangle<int> { 5, 192, 24, 24 }));
    EXPECT_EQ (panel.eqButtonRect().y, 207);

    // Fixed y values stay: the tile area's top, the columns, the tabs.
    EXPECT_EQ (panel.tileArea(), (Rectangle<int> { 0, 52, 466, 138 }));
    EXPECT_EQ (panel.positionChipRect (0, 0).y, 152);
    EXPECT_EQ (panel.modelRowRect (1, 6), (Rectangle<int> { 846, 130, 108, 18 }));
    EXPECT_EQ (vantor::backTabRect (0).y, 6.0f);
    // FIND BEST POSITION now stays 36 px above the band: min (192 - 36, 152 + 26).
    EXPECT_EQ (panel.findButtonRect(), (Rectangle<int> { 484, 156, 100, 34 }));
}

TEST_F (PanelLayout, TilesOfTheBuiltInLayoutGroups)
{
    const Panel panel;
    const auto tiles = panel.tiles();
    ASSERT_EQ (tiles.size(), 10u);

    // Six columns; the tallest (6x10-classic over 2x12-round) is 1.50 m, the block
    // 3.56 m + 5 gaps of 0.04 m = 3.76 m wide. k = min ((184 - 8) / 1.5,
    // (466 - 8) / 3.76) = 117.333 px/m; X = 233 - 3.76 k / 2 = 12.4133.
    // Column 1 from the bottom at y = 52 + 184 - 2 = 234.
    EXPECT_EQ (tiles[0].index, vantor::cabinetIndex ("1x15-classic"));
    expectRect (tiles[0].area, 12.41333f, 168.29333f, 71.57333f, 65.70667f);
    EXPECT_EQ (tiles[1].index, vantor::cabinetIndex ("1x12-round"));
    expectRect (tiles[1].area, 17.69333f, 119.36f, 61.01333f, 46.93333f); // centred, 2 px above
    EXPECT_EQ (tiles[9].index, vantor::cabinetIndex ("8x8-round"));
    expectRect (tiles[9].area, 387.88f, 119.01333f, 65.70667f, 114.98667f); // X + 3.2 m x k

    for (const auto& tile : tiles)
    {
        EXPECT_GE (tile.area.x, 0.0f);
        EXPECT_LE (tile.area.x + tile.area.w, 466.0f);
        EXPECT_GE (tile.area.y, 52.0f);
        EXPECT_LE (tile.area.y + tile.area.h, 234.0f + 1e-3f);
    }

    // The 4x10-classic's horn sits at the box centre; its hit radius is
    // max (7, 0.06 k) = 7.04.
    const auto& tile = tiles[3];
    ASSERT_EQ (tile.index, vantor::cabinetIndex ("4x10-classic"));
    expectPoint (vantor::tileHornPoint (tile), tile.area.x + tile.area.w / 2, tile.area.y + tile.area.h / 2);
    EXPECT_NEAR (vantor::tileHornRadius (tile), 7.04f, 1e-3);
}

TEST_F (PanelLayout, MicrophoneColumns)
{
    const auto panel = fullPanel();
    EXPECT_EQ (vantor::positionChipY(), 152); // 26 + 18 x 7

    // CAP 28, EDGE 36, OFF 28 wide; gap (108 - 92) / 2 = 8.
    EXPECT_EQ (panel.positionChipRect (0, 0), (Rectangle<int> { 480, 152, 28, 18 }));
    EXPECT_EQ (panel.positionChipRect (0, 1), (Rectangle<int> { 516, 152, 36, 18 }));
    EXPECT_EQ (panel.positionChipRect (0, 2), (Rectangle<int> { 560, 152, 28, 18 }));
    EXPECT_EQ (panel.positionChipRect (1, 1), (Rectangle<int> { 882, 152, 36, 18 }));
    EXPECT_EQ (panel.modelRowRect (0, 0), (Rectangle<int> { 480, 22, 108, 18 }));
    EXPECT_EQ (panel.modelRowRect (1, 3), (Rectangle<int> { 846, 76, 108, 18 }));
    EXPECT_TRUE (vantor::ui::isEmpty (panel.modelRowRect (0, 7)));

    EXPECT_EQ (panel.findButtonRect(), (Rectangle<int> { 484, 178, 100, 34 }));
    EXPECT_EQ (panel.alignRect(), (Rectangle<int> { 846, 174, 44, 18 }));
    EXPECT_EQ (panel.invertRect(), (Rectangle<int> { 934, 174, 20, 18 }));
    expectPoint (panel.shiftSliderOrigin(), 852, 215);
    EXPECT_EQ (panel.shiftSliderHitRect(), (Rectangle<int> { 850, 205, 100, 26 }));
}

// The row of CAP, EDGE and OFF follows the catalogue's microphone list, and FIND
// BEST POSITION follows the row: they never disagree.
TEST_F (PanelLayout, PositionChipRowFollowsTheMicrophoneList)
{
    auto catalogue = vantor::panelCatalogue();
    catalogue.micIds.resize (5);
    catalogue.micLabels.resize (5);
    const vantor::CatalogueScope scope (&catalogue);

    auto panel = fullPanel();
    EXPECT_EQ (vantor::positionChipY(), 116); // 26 + 18 x 5
    for (int mic = 0; mic < 2; ++mic)
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ (panel.positionChipRect (mic, i).y, 116);
    EXPECT_EQ (panel.findButtonRect(), (Rectangle<int> { 484, 142, 100, 34 })); // 116 + 26
    EXPECT_EQ (panel.alignRect().y, 138);
    EXPECT_EQ (panel.shiftSliderOrigin().y, 179.0f);
    EXPECT_TRUE (vantor::ui::isEmpty (panel.modelRowRect (0, 5)));
}

TEST_F (PanelLayout, CabinetViewWithoutAHorn)
{
    const auto panel = fullPanel ("2x10-classic-tall");
    EXPECT_TRUE (vantor::ui::isEmpty (panel.hornInsetRect()));
    EXPECT_TRUE (vantor::ui::isEmpty (panel.hornChipsRect()));
    expectPoint (panel.viewCentre(), 717, 108);
    EXPECT_NEAR (panel.viewScale(), 86.6667f, 1e-3); // 208 x 0.5 / 1.2

    // +-1.2 driver radii reach the view's top and bottom edges.
    expectPoint (panel.pointForPosition (0, 1.2f), 717, 4);
    expectPoint (panel.pointForPosition (-1.2f, -1.2f), 613, 212);
}

TEST_F (PanelLayout, CabinetViewWithAHorn)
{
    const auto panel = fullPanel ("4x10-classic");
    // s = 0.3 x 242 = 72.6 wide, 0.54 s high, 128 px from the right edge.
    expectRect (panel.hornInsetRect(), 759.4f, 10, 72.6f, 39.204f);

    // OFF 24, -12 24, -6 16, 0 8 wide: total 24 + 28 + 28 + 20 + 12 = 112, ending
    // 8 px left of the box, centred 15 px above its middle (10 + 19.602 - 15).
    expectRect (panel.hornChipsRect(), 639.4f, 14.602f, 112, 30);
    expectRect (panel.hornChipRect (0), 639.4f, 30.602f, 28, 14);
    expectRect (panel.hornChipRect (1), 675.4f, 30.602f, 28, 14);
    expectRect (panel.hornChipRect (2), 711.4f, 30.602f, 20, 14);
    expectRect (panel.hornChipRect (3), 739.4f, 30.602f, 12, 14);

    // Centred between the chip row (bottom 44.602, + 2) and the view's bottom, 212;
    // the scale is limited to (212 - 46.602) / 2.12.
    expectPoint (panel.viewCentre(), 717, 129.301f);
    EXPECT_NEAR (panel.viewScale(), 78.01792f, 1e-3);
}

TEST_F (PanelLayout, WithoutACabinetTheViewHasNoHornAndTheBandNoButtons)
{
    Panel panel;
    panel.onDownload = [] {};
    panel.onFormats = [] {};
    EXPECT_TRUE (vantor::ui::isEmpty (panel.hornInsetRect()));
    EXPECT_TRUE (vantor::ui::isEmpty (panel.eqButtonRect()));
    EXPECT_TRUE (vantor::ui::isEmpty (panel.downloadRect()));
    EXPECT_TRUE (vantor::ui::isEmpty (panel.formatsRect()));
    expectPoint (panel.viewCentre(), 717, 108);
}

TEST_F (PanelLayout, MicrophonesOnTheView)
{
    auto panel = fullPanel ("2x10-classic-tall"); // centre {717, 108}, 86.667 px per radius

    // A at (-0.3, 0), 5 cm: f = ln 5 / ln 30 = 0.473197; L = (70 f + 30) 0.94 + 12.
    expectPoint (panel.micPosition (0), 691, 108);
    EXPECT_NEAR (panel.micDistanceFraction (0), 0.473197f, 1e-5);
    EXPECT_NEAR (panel.micLength (0), 71.33639f, 1e-3);
    expectPoint (panel.micHandle (0), 691, 108 - 71.33639f);
    expectPoint (panel.distanceSliderOrigin (0), 711, 30); // left of the centre: 20 px right of it
    EXPECT_EQ (panel.distanceText (0), "5 cm");
    expectRect (panel.distanceLabelRect (0), 671, 116, 40, 16); // "5 cm": 32 + 8 wide

    // B at (0.4, 0), 25 cm, leaning 30 degrees away from the centre (to the right).
    // Its full length, (70 ln 25 / ln 30 + 30) 0.94 + 12 = 102.5, is cut to the
    // 108 - 4 - 7 = 97 px above it in the view.
    panel.setup.micB.angle = 30;
    const float bx = 717 + 0.4f * 86.66667f;
    const float length = 97;
    EXPECT_EQ (panel.micLength (1), length);
    expectPoint (panel.micPosition (1), bx, 108);
    EXPECT_NEAR (panel.micTilt (1), std::numbers::pi_v<float> / 6, 1e-6);
    expectPoint (panel.micHandle (1), bx + length * 0.5f, 108 - length * std::sqrt (3.0f) / 2);
    expectPoint (panel.distanceSliderOrigin (1), bx - 26, 30);
    EXPECT_EQ (panel.angleText (1), "30\xc2\xb0");

    // On the left a microphone leans left.
    panel.setup.micA.angle = 30;
    EXPECT_NEAR (panel.micTilt (0), -std::numbers::pi_v<float> / 6, 1e-6);
    EXPECT_LT (panel.micHandle (0).x, 691.0f);

    // Near the view's top the length shrinks to what is left above it, but not
    // below 30; the slider stays at y 8.
    panel.setup.micA.y = 1.1f; // y = 108 - 95.33 = 12.67
    EXPECT_EQ (panel.micLength (0), 30.0f);
    EXPECT_EQ (panel.distanceSliderOrigin (0).y, 8.0f);
}

TEST_F (PanelLayout, DistanceScale)
{
    using vantor::distanceFraction;
    EXPECT_EQ (distanceFraction (0.001f), 0.0f);
    EXPECT_EQ (distanceFraction (0.0f), 0.0f);
    EXPECT_EQ (distanceFraction (-1.0f), 0.0f);
    EXPECT_NEAR (distanceFraction (0.01f), 0.0f, 1e-6);
    EXPECT_NEAR (distanceFraction (0.05f), std::log (5.0f) / std::log (30.0f), 1e-6);
    EXPECT_NEAR (distanceFraction (0.3f), 1.0f, 1e-6);
    EXPECT_EQ (distanceFraction (2.0f), 1.0f);
    EXPECT_EQ (distanceFraction (NAN), 0.0f);
}

TEST_F (PanelLayout, BlendBarAndShiftSlider)
{
    auto panel = fullPanel();
    expectRect (panel.blendBarRect(), 614, 220, 206, 6);
    for (const auto& [blend, x] : { std::pair { 0.0f, 614.0f }, { 0.5f, 717.0f }, { 1.0f, 820.0f } })
    {
        panel.setup.blend = blend;
        EXPECT_FLOAT_EQ (panel.blendThumbX(), x);
    }
    for (const auto& [shift, x] : { std::pair { -1.0f, 852.0f }, { 0.0f, 900.0f }, { 1.0f, 948.0f } })
    {
        panel.setup.shift = shift;
        EXPECT_FLOAT_EQ (panel.shiftKnobX(), x);
    }
}

TEST_F (PanelLayout, LowerBandButtons)
{
    auto panel = fullPanel();
    EXPECT_EQ (panel.eqButtonRect(), (Rectangle<int> { 42, 253, 46, 24 })); // "EQ": 16 + 4 + 26

    // DOWNLOAD IR: lw = 88 + 4 = 92, 124 wide; with the arrow the pair ends 6 px
    // inside the plot's right edge (948).
    EXPECT_EQ (panel.downloadRect(), (Rectangle<int> { 794, 253, 124, 24 }));
    EXPECT_EQ (panel.formatsRect(), (Rectangle<int> { 918, 253, 24, 24 }));

    panel.onFormats = nullptr;
    EXPECT_EQ (panel.downloadRect(), (Rectangle<int> { 818, 253, 124, 24 }));
    EXPECT_TRUE (vantor::ui::isEmpty (panel.formatsRect()));

    panel.onDownload = nullptr;
    panel.onFormats = [] {};
    EXPECT_TRUE (vantor::ui::isEmpty (panel.downloadRect()));
    EXPECT_TRUE (vantor::ui::isEmpty (panel.formatsRect()));
}

TEST_F (PanelLayout, FilterAndBellHandles)
{
    auto panel = fullPanel();
    // Plot {36, 247, 912, 179}: x(f) = 36 + ln (f / 30) / ln 400 x 912,
    // y(g) = 247 + (15 - g) / 45 x 179.
    expectPoint (panel.bellHandle (0), 358.73918f, 306.66667f);
    expectPoint (panel.bellHandle (1), 535.78997f, 306.66667f);
    expectPoint (panel.bellHandle (2), 760.44735f, 306.66667f);
    panel.setup.eq.bells[0].db = 3;
    EXPECT_NEAR (panel.bellHandle (0).y, 294.73333f, 1e-3);

    // Filters that are off sit on the plot's edges; labels 3 x 8 + 4 + 12 = 40 wide,
    // 28 px above the plot's bottom (426).
    EXPECT_EQ (panel.filterLineX (0), 36.0f);
    EXPECT_EQ (panel.filterLineX (1), 948.0f);
    expectRect (panel.filterLabelRect (0), 36, 398, 40, 22);
    expectRect (panel.filterLabelRect (1), 908, 398, 40, 22);

    panel.setup.eq.highPassHz = 100;
    EXPECT_NEAR (panel.filterLineX (0), 219.26457f, 1e-3);
    EXPECT_NEAR (panel.filterLabelRect (0).x, 219.26457f, 1e-3);
}

TEST_F (PanelLayout, AxisMappingsRoundTripWithinHalfAPixel)
{
    for (const int height : { 472, 400, 900 })
    {
        auto panel = fullPanel ("4x10-classic");
        panel.height = height;
        const auto plot = panel.plotRect();

        EXPECT_NEAR (panel.freqToX (30), plot.x, 1e-3);
        EXPECT_NEAR (panel.freqToX (12000), plot.x + plot.w, 1e-3);
        EXPECT_NEAR (panel.dbToY (15), plot.y, 1e-3);
        EXPECT_NEAR (panel.dbToY (-30), plot.y + plot.h, 1e-3);
        EXPECT_NEAR (panel.xToFreq (plot.x + plot.w / 2), 30 * std::sqrt (400.0), 1e-6 * 600);
        EXPECT_NEAR (panel.yToDb (plot.y + plot.h / 3), 0.0, 1e-4);

        for (float x = plot.x; x <= plot.x + plot.w; x += 7.3f)
            EXPECT_NEAR (panel.freqToX (panel.xToFreq (x)), x, 0.5f);
        for (double hz = 30; hz <= 12000; hz *= 1.17)
            EXPECT_NEAR (panel.xToFreq (panel.freqToX (hz)) / hz, 1.0, 1e-5);
        for (float y = plot.y; y <= plot.y + plot.h; y += 3.1f)
            EXPECT_NEAR (panel.dbToY (panel.yToDb (y)), y, 0.5f);

        const auto view = panel.cabinetViewRect();
        for (float y = view.y; y <= view.y + view.h; y += 5.3f)
            for (float x = view.x; x <= view.x + view.w; x += 6.1f)
            {
                const auto position = panel.positionForPoint ({ x, y });
                const auto back = panel.pointForPosition (position.x, position.y);
                EXPECT_NEAR (back.x, x, 0.5f);
                EXPECT_NEAR (back.y, y, 0.5f);
            }
    }
}

TEST_F (PanelLayout, OptionalCatalogueElements)
{
    const auto catalogue = catalogueWithEveryOption();
    const vantor::CatalogueScope scope (&catalogue);
    auto panel = fullPanel();

    // Tabs: 4 x 64 + 3 x 26 + 48 = 382 wide, from x (466 - 382) / 2 = 42.
    EXPECT_EQ (vantor::backTabCount(), 4);
    EXPECT_EQ (vantor::tabStripWidth(), 382);
    expectRect (vantor::backTabRect (3), 312, 6, 64, 40);
    expectRect (vantor::wallTabRect(), 402, 6, 22, 40);
    EXPECT_EQ (vantor::backForTab (3), 3);
    EXPECT_EQ (vantor::backForTab (4), -1);

    // Room row: ROOM 32 (+ 4), chips OFF 24, HALL 32, BOOTH 40, 12 apart:
    // 36 + 16 + 24 + 12 + 32 + 12 + 40 = 172 wide, from x (466 - 172) / 2 = 147.
    expectRect (vantor::roomTitleRect(), 147, 50, 36, 20);
    expectRect (vantor::roomChipRect (-1), 199, 50, 24, 20);
    expectRect (vantor::roomChipRect (0), 235, 50, 32, 20);
    expectRect (vantor::roomChipRect (1), 279, 50, 40, 20);
    EXPECT_EQ (vantor::rowLabel (-1), "OFF");
    EXPECT_EQ (vantor::rowLabel (1), "BOOTH");
    EXPECT_EQ (panel.tileArea().y, 76);

    // Speaker chips: 4 chips of 24 with 9 between, centred on the view (717):
    // x0 = 717 - 123 / 2 = 655.5; the cone chip is the last one.
    EXPECT_EQ (vantor::speakerChipCount(), 4);
    expectRect (vantor::speakerChipRect (960, 0), 655.5f, 10, 24, 14);
    expectRect (vantor::speakerChipRect (960, 2), 721.5f, 10, 24, 14);
    expectRect (vantor::speakerChipRect (960, -1), 754.5f, 10, 24, 14);
    EXPECT_TRUE (vantor::ui::isEmpty (vantor::speakerChipRect (960, 3)));
    expectRect (panel.cabinetViewRect(), 596, 28, 242, 184); // 238 - 4 - 28 - 22

    // The pair button lifts FIND BEST POSITION by 32 px and sits 40 px under it.
    EXPECT_EQ (panel.findButtonRect(), (Rectangle<int> { 484, 170, 100, 34 }));
    EXPECT_EQ (panel.pairButtonRect(), (Rectangle<int> { 484, 210, 100, 26 }));
    panel.onFindPlace = nullptr;
    EXPECT_EQ (panel.pairButtonRect(), (Rectangle<int> { 484, 178, 100, 26 }));
    panel.selected = -1;
    EXPECT_TRUE (vantor::ui::isEmpty (panel.pairButtonRect()));
}

TEST_F (PanelLayout, BuiltInCatalogueHasNoOptionalElements)
{
    EXPECT_EQ (vantor::backTabCount(), 3);
    EXPECT_EQ (vantor::tabStripWidth(), 244);
    expectRect (vantor::backTabRect (0), 111, 6, 64, 40);
    EXPECT_EQ (vantor::backForTab (2), 2);
    EXPECT_TRUE (vantor::ui::isEmpty (vantor::wallTabRect()));
    EXPECT_TRUE (vantor::ui::isEmpty (vantor::roomTitleRect()));
    EXPECT_TRUE (vantor::ui::isEmpty (vantor::roomChipRect (-1)));
    EXPECT_EQ (vantor::speakerChipCount(), 0);
    EXPECT_TRUE (vantor::ui::isEmpty (vantor::speakerChipRect (960, 0)));
    EXPECT_TRUE (vantor::ui::isEmpty (fullPanel().pairButtonRect()));
}
}
