#include "panel/Panel.h"

#include "panel/PanelFixture.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace
{
using namespace testing_support;
using vantor::Panel;
using vantor::Spot;
using vantor::ui::Point;
using vantor::ui::Rectangle;

using PanelHitTest = PanelTest;

// The built-in panel with everything interactive present: a cabinet with a horn
// selected, both microphones on with A's controls shown, the EQ on with its
// high-pass at 100 Hz, and every optional button.
Panel busyPanel()
{
    auto panel = fullPanel ("4x10-classic");
    panel.focusMic = 0;
    panel.setup.eq.on = true;
    panel.setup.eq.highPassHz = 100;
    return panel;
}

Point<float> centreOf (Rectangle<float> r)
{
    return { r.x + r.w / 2, r.y + r.h / 2 };
}

Point<float> centreOf (Rectangle<int> r)
{
    return { (float) r.x + (float) r.w / 2, (float) r.y + (float) r.h / 2 };
}

struct Probe
{
    std::string element;
    Spot expected;
    Point<float> centre;
    Point<float> outside; // just outside the element's hit area
    bool helpOpen = false;
};

void checkProbes (const Panel& base, const std::vector<Probe>& probes)
{
    for (const auto& probe : probes)
    {
        auto panel = base;
        if (probe.helpOpen)
            panel.helpSpot = 0;
        EXPECT_EQ (panel.spotAt (probe.centre), probe.expected) << probe.element << " at its centre";
        EXPECT_NE (panel.spotAt (probe.outside), probe.expected) << probe.element << " just outside";
    }
}

// Every element the built-in catalogue shows: its centre hits its spot, a point
// just outside its hit area does not. Integer rectangles round the point (halves
// to even), so "just outside" an integer edge is half a pixel or more past it.
TEST_F (PanelHitTest, EveryBuiltInElementIsHitAtItsCentreAndNotJustOutside)
{
    const auto panel = busyPanel();
    std::vector<Probe> probes;

    const auto download = panel.downloadRect();
    probes.push_back ({ "download", { Spot::download, -1, -1 }, centreOf (download),
                        { (float) download.x - 0.6f, centreOf (download).y } });
    const auto formats = panel.formatsRect();
    probes.push_back ({ "format arrow", { Spot::formats, -1, -1 }, centreOf (formats),
                        { (float) (formats.x + formats.w) + 0.4f, centreOf (formats).y } });

    const auto tab = vantor::backTabRect (1);
    probes.push_back ({ "back tab", { Spot::backTab, -1, 1 }, centreOf (tab), { centreOf (tab).x, 48.0f } });

    const auto tiles = panel.tiles();
    const auto tileOf = [&] (int index)
    {
        return *std::find_if (tiles.begin(), tiles.end(), [&] (const auto& t) { return t.index == index; });
    };
    const auto tile = tileOf (vantor::cabinetIndex ("8x10-classic"));
    probes.push_back ({ "tile", { Spot::tile, -1, tile.index }, centreOf (tile.area),
                        { tile.area.x - 1.01f, centreOf (tile.area).y } });
    const auto selectedTile = tileOf (panel.selected);
    const auto horn = vantor::tileHornPoint (selectedTile);
    probes.push_back ({ "selected tile's horn", { Spot::tileHorn, -1, panel.selected }, horn,
                        { horn.x + vantor::tileHornRadius (selectedTile) + 0.1f, horn.y } });

    const auto hornChip = panel.hornChipRect (0);
    probes.push_back ({ "horn chip", { Spot::hornChip, -1, 0 }, centreOf (hornChip),
                        { centreOf (hornChip).x, hornChip.y - 3.01f } });

    const auto slider = panel.distanceSliderOrigin (0);
    probes.push_back ({ "distance slider", { Spot::distanceSlider, 0, -1 }, { slider.x + 3, slider.y + 40 },
                        { slider.x + 14.01f, slider.y + 40 } });

    const auto chip = panel.positionChipRect (1, 1);
    probes.push_back ({ "position chip", { Spot::positionChip, 1, 1 }, centreOf (chip),
                        { (float) chip.x - 0.6f, centreOf (chip).y } });

    const auto row = panel.modelRowRect (0, 3);
    probes.push_back ({ "model row", { Spot::modelRow, 0, 3 }, centreOf (row),
                        { centreOf (row).x, (float) (row.y + row.h) + 0.4f } });

    const auto handle = panel.micHandle (0);
    probes.push_back ({ "angle handle", { Spot::angleHandle, 0, -1 }, handle, { handle.x - 10.01f, handle.y } });

    const auto shift = panel.shiftSliderHitRect();
    probes.push_back ({ "shift slider", { Spot::shiftSlider, 1, -1 }, centreOf (shift),
                        { (float) (shift.x + shift.w) + 0.4f, centreOf (shift).y } });

    const auto mic = panel.micPosition (1);
    probes.push_back ({ "microphone body", { Spot::micBody, 1, -1 }, { mic.x, mic.y - 20 }, { mic.x, mic.y + 10.5f } });

    const auto close = panel.closeRect();
    probes.push_back ({ "CLOSE", { Spot::close, -1, -1 }, centreOf (close),
                        { centreOf (close).x, (float) close.y - 0.6f } });
    const auto reset = panel.defaultRect();
    probes.push_back ({ "DEFAULT", { Spot::defaults, -1, -1 }, centreOf (reset),
                        { (float) (reset.x + reset.w) + 0.4f, centreOf (reset).y } });

    const auto find = panel.findButtonRect();
    probes.push_back ({ "FIND BEST POSITION", { Spot::findPlace, -1, -1 }, centreOf (find),
                        { centreOf (find).x, (float) (find.y + find.h) - 0.5f } }); // 211.5 rounds to 212

    const auto align = vantor::ui::expanded (panel.alignRect(), 2, 2);
    probes.push_back ({ "ALIGN", { Spot::align, -1, -1 }, centreOf (align),
                        { (float) (align.x + align.w) + 0.5f, centreOf (align).y } }); // 892.5 rounds to 892
    const Rectangle<int> invert { 932, 172, 24, 22 };
    probes.push_back ({ "invert box", { Spot::invert, -1, -1 }, centreOf (invert),
                        { (float) (invert.x + invert.w) + 0.4f, centreOf (invert).y } });

    const auto blend = vantor::ui::expanded (panel.blendBarRect(), 8.0f, 6.0f);
    probes.push_back ({ "blend bar", { Spot::blendBar, -1, -1 }, centreOf (blend),
                        { centreOf (blend).x, blend.y + blend.h + 0.01f } });

    const auto help = panel.helpButtonRect();
    probes.push_back ({ "help button", { Spot::helpButton, -1, 0 }, centreOf (help),
                        { (float) (help.x + help.w) + 0.4f, centreOf (help).y } });
    auto open = panel;
    open.helpSpot = 0;
    const auto box = open.helpBoxRect();
    probes.push_back ({ "help box", { Spot::helpBox, -1, 0 }, centreOf (box),
                        { (float) box.x - 0.6f, centreOf (box).y }, true });

    const auto eq = panel.eqButtonRect();
    probes.push_back ({ "EQ button", { Spot::eqButton, -1, -1 }, centreOf (eq),
                        { (float) (eq.x + eq.w) + 0.5f, centreOf (eq).y } });

    const float line = panel.filterLineX (0);
    probes.push_back ({ "high-pass line", { Spot::filter, -1, 0 }, { line, 300 }, { line + 6.01f, 300 } });
    const auto label = panel.filterLabelRect (1);
    probes.push_back ({ "low-pass label", { Spot::filter, -1, 1 }, centreOf (label),
                        { centreOf (label).x, label.y - 2.01f } });

    const auto bell = panel.bellHandle (1);
    probes.push_back ({ "bell handle", { Spot::bell, -1, 1 }, bell, { bell.x + 9.01f, bell.y } });

    checkProbes (panel, probes);
}

// The elements the built-in catalogue leaves out: speaker and cone chips, the wall
// tab, room chips and the pair button.
TEST_F (PanelHitTest, OptionalElementsOfACatalogue)
{
    const auto catalogue = catalogueWithEveryOption();
    const vantor::CatalogueScope scope (&catalogue);

    const auto panel = busyPanel();
    std::vector<Probe> probes;

    const auto speaker = vantor::speakerChipRect (960, 1);
    probes.push_back ({ "speaker chip", { Spot::speakerChip, -1, 1 }, { speaker.x + 12, 17 },
                        { speaker.x + 28.5f, 17 } });
    const auto cone = vantor::speakerChipRect (960, -1);
    probes.push_back ({ "cone chip", { Spot::coneChip, -1, -1 }, { cone.x + 12, 17 }, { cone.x + 12, 28 } });

    const auto wall = vantor::wallTabRect(); // hit area {wall.x - 13, 4, 48, 44}
    probes.push_back ({ "wall tab", { Spot::wallTab, -1, -1 }, { wall.x + 11, 26 }, { wall.x + 35.01f, 26 } });

    const auto room = vantor::roomChipRect (0);
    probes.push_back ({ "room chip", { Spot::roomChip, -1, 0 }, centreOf (room),
                        { centreOf (room).x, room.y + room.h + 2.01f } });
    const auto off = vantor::roomChipRect (-1);
    probes.push_back ({ "room OFF chip", { Spot::roomChip, -1, -1 }, centreOf (off), { off.x - 6.01f, centreOf (off).y } });

    const auto pair = panel.pairButtonRect();
    probes.push_back ({ "pair button", { Spot::pairButton, -1, -1 }, centreOf (pair),
                        { centreOf (pair).x, (float) (pair.y + pair.h) + 0.5f } });

    checkProbes (panel, probes);
}

TEST_F (PanelHitTest, IntegerRectanglesRoundThePointHalvesToEven)
{
    const auto panel = busyPanel(); // FIND BEST POSITION {484, 178, 100, 34}
    const Spot find { Spot::findPlace, -1, -1 };
    EXPECT_EQ (panel.spotAt ({ 483.5f, 195 }), find);  // 484
    EXPECT_NE (panel.spotAt ({ 482.5f, 195 }), find);  // 482
    EXPECT_EQ (panel.spotAt ({ 583.49f, 195 }), find); // 583
    EXPECT_NE (panel.spotAt ({ 583.5f, 195 }), find);  // 584
    EXPECT_EQ (panel.spotAt ({ 534, 177.5f }), find);  // 178
    EXPECT_NE (panel.spotAt ({ 534, 176.5f }), find);  // 176
    EXPECT_EQ (panel.spotAt ({ 534, 210.5f }), find);  // 210
    EXPECT_NE (panel.spotAt ({ 534, 211.5f }), find);  // 212

    // Float rectangles take the exact point: the blend bar {606, 214, 222, 18}.
    const Spot blend { Spot::blendBar, -1, -1 };
    EXPECT_NE (panel.spotAt ({ 605.99f, 223 }), blend);
    EXPECT_EQ (panel.spotAt ({ 606.0f, 223 }), blend);
    EXPECT_EQ (panel.spotAt ({ 827.99f, 223 }), blend);
    EXPECT_NE (panel.spotAt ({ 828.0f, 223 }), blend);

    EXPECT_EQ (panel.spotAt ({ std::numeric_limits<float>::quiet_NaN(), 195 }), Spot {});
}

TEST_F (PanelHitTest, EarlierElementsWinWhereAreasOverlap)
{
    auto panel = busyPanel();

    // The open help box covers the EQ button and the low-pass label.
    panel.helpSpot = 0;
    const Spot box { Spot::helpBox, -1, 0 };
    EXPECT_EQ (panel.spotAt (centreOf (panel.eqButtonRect())), box);
    EXPECT_EQ (panel.spotAt (centreOf (panel.filterLabelRect (1))), box);
    panel.helpSpot = -1;

    // A bell on the high-pass line is the bell.
    panel.setup.eq.bells[0].hz = 100;
    EXPECT_EQ (panel.spotAt (panel.bellHandle (0)), (Spot { Spot::bell, -1, 0 }));

    // The angle handle over the top of the microphone's body.
    const auto handle = panel.micHandle (0);
    ASSERT_EQ (panel.micBodyAt ({ handle.x, handle.y + 9 }), 0);
    EXPECT_EQ (panel.spotAt ({ handle.x, handle.y + 9 }), (Spot { Spot::angleHandle, 0, -1 }));

    // A microphone at the view's bottom reaches over the blend bar's hit area.
    panel.setup.micA.y = -1.2f;
    const auto low = panel.micPosition (0);
    const Point<float> onBoth { low.x, low.y + 5 };
    ASSERT_TRUE (vantor::ui::contains (vantor::ui::expanded (panel.blendBarRect(), 8.0f, 6.0f), onBoth));
    EXPECT_EQ (panel.spotAt (onBoth), (Spot { Spot::micBody, 0, -1 }));
}

TEST_F (PanelHitTest, TheFartherMicrophoneIsTestedFirst)
{
    auto panel = busyPanel();
    panel.focusMic = -1;
    panel.setup.micB = panel.setup.micA;
    const auto at = panel.micPosition (0);

    panel.setup.micA.distance = 0.2f;
    EXPECT_EQ (panel.micBodyAt (at), 0);
    panel.setup.micA.distance = panel.setup.micB.distance;
    EXPECT_EQ (panel.micBodyAt (at), 1); // a tie goes to B
    panel.setup.micBOn = false;
    EXPECT_EQ (panel.micBodyAt (at), 0); // a microphone that is off is skipped
    EXPECT_EQ (panel.spotAt (at), (Spot { Spot::micBody, 0, -1 }));
}

TEST_F (PanelHitTest, AnIdleHighPassCatchesTheStripAlongThePlotsLeftEdge)
{
    auto panel = busyPanel();
    panel.setup.eq.highPassHz = 0; // the line sits at x 36
    const Spot highPass { Spot::filter, -1, 0 };
    EXPECT_NE (panel.spotAt ({ 30.0f, 300 }), highPass);
    EXPECT_EQ (panel.spotAt ({ 30.5f, 300 }), highPass);
    EXPECT_EQ (panel.spotAt ({ 41.9f, 300 }), highPass);
    EXPECT_NE (panel.spotAt ({ 42.0f, 300 }), highPass);

    panel.setup.eq.on = false; // no EQ handles at all
    EXPECT_EQ (panel.spotAt ({ 36, 300 }), Spot {});
    EXPECT_EQ (panel.spotAt (panel.bellHandle (1)), Spot {});
}

TEST_F (PanelHitTest, TabSpansCoverTheStripWithoutGaps)
{
    const auto panel = busyPanel(); // tabs at 111, 201, 291: spans from 98 to 368
    for (float x = 98.0f; x < 368.0f; x += 0.5f)
        EXPECT_EQ (panel.spotAt ({ x, 26 }), (Spot { Spot::backTab, -1, (int) ((x - 98.0f) / 90.0f) })) << x;
    EXPECT_NE (panel.spotAt ({ 97.9f, 26 }).kind, Spot::backTab);
    EXPECT_NE (panel.spotAt ({ 368.0f, 26 }).kind, Spot::backTab);

    auto none = panel;
    none.selected = -1;
    EXPECT_EQ (none.spotAt ({ 200, 26 }), Spot {});
}

TEST_F (PanelHitTest, MicrophoneControlsAreHitOnlyWhenShown)
{
    auto panel = busyPanel();
    const auto slider = panel.distanceSliderOrigin (0);
    const Point<float> onSlider { slider.x + 3, slider.y + 10 };
    const auto handle = panel.micHandle (0);
    const Point<float> onBody { panel.micPosition (0).x, panel.micPosition (0).y - 20 };
    ASSERT_EQ (panel.spotAt (onSlider), (Spot { Spot::distanceSlider, 0, -1 }));

    // While the blend is dragged there is no control microphone; bodies still count.
    panel.dragMode = Panel::dragBlend;
    EXPECT_NE (panel.spotAt (onSlider).kind, Spot::distanceSlider);
    EXPECT_NE (panel.spotAt (handle).kind, Spot::angleHandle);
    EXPECT_EQ (panel.spotAt (onBody), (Spot { Spot::micBody, 0, -1 }));

    // During a distance drag the dragged microphone's controls count, focus or not.
    panel.dragMode = Panel::dragDistance;
    panel.dragMic = 0;
    panel.focusMic = 1;
    EXPECT_EQ (panel.spotAt (onSlider), (Spot { Spot::distanceSlider, 0, -1 }));

    // A focused microphone that is off shows no controls.
    panel.dragMode = Panel::dragNone;
    panel.focusMic = 0;
    panel.setup.micAOn = false;
    EXPECT_EQ (panel.controlMic(), -1);
    EXPECT_NE (panel.spotAt (onSlider).kind, Spot::distanceSlider);
}

TEST_F (PanelHitTest, ElementsThatAreAbsentAreNotHit)
{
    auto panel = busyPanel();

    // No FIND BEST POSITION without its hook: column A has nothing there.
    const auto find = centreOf (panel.findButtonRect());
    panel.onFindPlace = nullptr;
    EXPECT_TRUE (vantor::ui::isEmpty (panel.findButtonRect()));
    EXPECT_EQ (panel.spotAt (find), Spot {});

    // With microphone B off neither the blend bar nor B's body is hit.
    const auto bar = centreOf (panel.blendBarRect());
    const auto b = panel.micPosition (1);
    panel.setup.micBOn = false;
    EXPECT_EQ (panel.spotAt (bar), Spot {});
    EXPECT_NE (panel.spotAt ({ b.x, b.y - 20 }).kind, Spot::micBody);

    // Between column A and the view there is nothing.
    EXPECT_EQ (panel.spotAt ({ 590, 100 }), Spot {});
    EXPECT_EQ (panel.spotAt ({ 590, 195 }), Spot {});

    // Without a cabinet the right area and the band's buttons are empty, the tiles not.
    panel.selected = -1;
    EXPECT_EQ (panel.spotAt (centreOf (panel.positionChipRect (0, 0))), Spot {});
    EXPECT_EQ (panel.spotAt ({ 717, 100 }), Spot {});
    EXPECT_EQ (panel.spotAt ({ 65, 265 }), Spot {});
    const auto tile = panel.tiles()[0];
    EXPECT_EQ (panel.spotAt (centreOf (tile.area)), (Spot { Spot::tile, -1, tile.index }));
}
}
