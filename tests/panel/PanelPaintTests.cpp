#include "panel/CabPickerDrawing.h"
#include "panel/PaintColours.h"
#include "panel/Palette.h"
#include "panel/Panel.h"
#include "panel/SvgGraphics.h"

#include "panel/ImageProbe.h"
#include "panel/PanelFixture.h"
#include "panel/RecordingGraphics.h"

#include <limits>

// The whole panel's paint: the left column with its tiles, layout label and back
// tabs, what a paint of the lower band alone leaves out, the microphone preview,
// the help box, and numbers that are not finite.
namespace
{
using namespace testing_support;
namespace palette = vantor::palette;
namespace paint = vantor::paint;
using vantor::Panel;
using vantor::Spot;


// A large microphone picture outside the cabinet view: the preview beside a column
// (the model rows' icons are 16 high).
bool isPreview (const Recorded& op)
{
    return op.kind == Recorded::icon && op.area.h > 16.0f && (op.area.x + op.area.w <= 596.0f || op.area.x >= 838.0f);
}

const Recorded* previewIcon (const RecordingGraphics& g, const std::string& name)
{
    for (const auto& op : g.ops)
        if (isPreview (op) && op.text == name)
            return &op;
    return nullptr;
}

RecordingGraphics recorded (const Panel& panel)
{
    RecordingGraphics g;
    panel.paint (g);
    return g;
}

// The box a back tab's pictogram is drawn in at normal size.
vantor::ui::Rectangle<float> pictogramBox (int tab)
{
    const auto r = vantor::backTabRect (tab);
    return { r.x + 4, 9, 56, 34 };
}

// The speaker magnet of every back-tab pictogram, one per tab drawn: a filled
// rectangle 0.1 x 1.6 x the pictogram's height wide (5.44 px at normal size).
std::vector<Recorded> magnets (const RecordingGraphics& g)
{
    std::vector<Recorded> found;
    for (const auto& op : g.all (Recorded::fillRect))
        if (op.area.y < 60 && op.area.w > 5 && op.area.w < 10)
            found.push_back (op);
    return found;
}

using PanelPaint = PanelTest;

TEST_F (PanelPaint, TheBackInUseIsDrawnAsCurrentAndTheBoxsOwnBackIsMarked)
{
    // The 4x10-classic's own back is closed (tab 0).
    for (const int back : { -1, 0, 1, 2 })
    {
        auto panel = fullPanel ("4x10-classic");
        panel.setup.back = back;
        const auto g = recorded (panel);
        const int current = back < 0 ? 0 : back;
        for (int tab = 0; tab < 3; ++tab)
        {
            const auto ops = g.inside (pictogramBox (tab));
            ASSERT_GE (ops.size(), 6u);
            for (const auto& op : ops)
                EXPECT_EQ (op.colour, tab == current ? palette::orange : 0x999778ffu) << "back " << back << ", tab " << tab;
        }
        const auto dots = g.inside ({ pictogramBox (0).x - 10, 24, 4, 4 });
        ASSERT_EQ (dots.size(), 1u);
        EXPECT_EQ (dots[0].colour, palette::dimText);
        EXPECT_EQ (dots[0].kind, Recorded::fillEllipse);
    }
}

TEST_F (PanelPaint, TheTabUnderThePointerIsDrawnOnlyMagnifiedAndStaysInTheStrip)
{
    // Six tabs make a strip wider than the left column: the end tabs would leave it.
    auto catalogue = vantor::panelCatalogue();
    catalogue.backTabs = { 0, 1, 2, 3, 0, 1 };
    vantor::CatalogueScope scope (&catalogue);

    for (const int tab : { 0, 3, 5 })
    {
        auto panel = fullPanel();
        panel.hover = { Spot::backTab, -1, tab };
        panel.tabHover = 1.0f;
        const auto g = recorded (panel);
        const auto all = magnets (g);
        ASSERT_EQ (all.size(), 6u);
        const auto big = std::count_if (all.begin(), all.end(), [] (const Recorded& m) { return m.area.w > 7.0f; });
        EXPECT_EQ (big, 1) << tab; // 5.44 x 1.4

        // The magnified pictogram and its name pill lie within x 1..472.
        const auto label = g.findText (tab == 3 ? "HALF" : tab % 4 == 0 ? "CLOSED" : tab == 5 ? "PORTED" : "OPEN");
        ASSERT_NE (label, nullptr) << tab;
        EXPECT_GE (label->area.x, 1.0f);
        EXPECT_LE (label->area.x + label->area.w, 472.0f);
        const auto magnet = *std::find_if (all.begin(), all.end(), [] (const Recorded& m) { return m.area.w > 7.0f; });
        EXPECT_GE (magnet.area.x - 0.22f * 54.4f * 1.4f, 1.0f - 1e-3f) << tab; // the pictogram's front
        EXPECT_LE (magnet.area.x + 56 * 1.4f - 0.22f * 54.4f * 1.4f, 472.0f + 1e-3f) << tab;
    }

    // While the fade amount is 0 nothing is magnified, even under the pointer.
    auto panel = fullPanel();
    panel.hover = { Spot::backTab, -1, 1 };
    const auto g = recorded (panel);
    EXPECT_EQ (magnets (g).size(), 6u);
    for (const auto& m : magnets (g))
        EXPECT_LT (m.area.w, 6.0f);
    EXPECT_EQ (g.findText ("PORTED"), nullptr);
}

TEST_F (PanelPaint, TheLayoutLabelNamesTheHoveredOrSelectedBox)
{
    Panel none;
    auto g = recorded (none);
    EXPECT_EQ (g.findText ("4x10"), nullptr);
    EXPECT_TRUE (magnets (g).empty()) << "no back tabs without a selection";
    ASSERT_NE (g.findText ("CHOOSE A CABINET"), nullptr);

    none.hover = { Spot::tile, -1, vantor::cabinetIndex ("8x10-classic") };
    g = recorded (none);
    ASSERT_NE (g.findText ("8x10"), nullptr);
    EXPECT_EQ (g.findText ("8x10")->colour, palette::dimText);
    EXPECT_TRUE (magnets (g).empty());

    auto selected = fullPanel ("4x10-classic");
    g = recorded (selected);
    ASSERT_NE (g.findText ("4x10"), nullptr);
    EXPECT_EQ (g.findText ("4x10")->colour, palette::text);
    // Level with the leftmost tile, at the top of the tallest column.
    float left = 466, top = 1000;
    for (const auto& tile : selected.tiles())
        left = std::min (left, tile.area.x), top = std::min (top, tile.area.y);
    expectRect (g.findText ("4x10")->area, left, top - (0.8f * 24 - 0.72f * 24), 466 - left, 24);
}

TEST_F (PanelPaint, HoveredAndSelectedTilesStandOutFromPlainOnes)
{
    auto panel = fullPanel ("4x10-classic");
    const int hovered = vantor::cabinetIndex ("8x8-round");
    panel.hover = { Spot::tile, -1, hovered };
    const auto g = recorded (panel);
    for (const auto& tile : panel.tiles())
    {
        const auto outlines = g.inside (tile.area);
        const auto outline = std::find_if (outlines.begin(), outlines.end(), [&tile] (const Recorded& op)
                                           { return op.kind == Recorded::drawRoundedRect && op.area == tile.area; });
        ASSERT_NE (outline, outlines.end());
        const auto expected = tile.index == panel.selected ? palette::orange : tile.index == hovered ? 0xb29778ffu : palette::violet24;
        EXPECT_EQ (outline->colour, expected) << vantor::lookAt (tile.index)->name;
    }

    // On the screen, at twice the size: the top edge of each tile's outline.
    juce::ScopedJuceInitialiser_GUI gui;
    const auto image = testing_support::painted (960 * 2, 472 * 2, [&panel] (juce::Graphics& jg)
    {
        jg.fillAll (juce::Colour (palette::nearBlack));
        jg.addTransform (juce::AffineTransform::scale (2.0f));
        vantor::CabPickerDrawing::Drawn drawn (jg);
        panel.paint (drawn);
    });
    EXPECT_TRUE (writePng (image, screenshotFile ("panel-tiles-hovered@2x.png")));
    const auto edge = [&image] (const Panel::Tile& tile)
    {
        juce::Colour brightest;
        for (int y = (int) (2 * tile.area.y) - 2; y <= (int) (2 * tile.area.y) + 2; ++y)
        {
            const auto c = image.getPixelAt ((int) (2 * (tile.area.x + 0.2f * tile.area.w)), y); // clear of horns
            if (c.getPerceivedBrightness() > brightest.getPerceivedBrightness())
                brightest = c;
        }
        return brightest;
    };
    for (const auto& tile : panel.tiles())
    {
        const auto c = edge (tile);
        const auto name = vantor::lookAt (tile.index)->name;
        if (tile.index == panel.selected)
            EXPECT_GT (c.getRed(), 200) << name; // orange
        else if (tile.index == hovered)
            EXPECT_TRUE (c.getBlue() > 150 && c.getBlue() > c.getRed() + 30) << name; // violet
        else
            EXPECT_LT (c.getPerceivedBrightness(), 0.3f) << name; // a quiet violet
    }
}

TEST_F (PanelPaint, APaintOfTheBandAloneLeavesOutTheUpperArea)
{
    auto panel = fullPanel();
    panel.helpSpot = 0;
    panel.rowHover = 1.0f;
    panel.rowHovered = { 0, 2 };
    RecordingGraphics band;
    const auto bandArea = panel.bandRect();
    band.visible = [bandArea] (vantor::ui::Rectangle<int> r)
    {
        return r.x < bandArea.x + bandArea.w && bandArea.x < r.x + r.w && r.y < bandArea.y + bandArea.h && bandArea.y < r.y + r.h;
    };
    panel.paint (band);
    EXPECT_TRUE (band.inside ({ 0, 0, (float) panel.width, (float) bandArea.y - 1 }).size() <= 4u)
        << "only the frame line and the preview reach above the band";
    EXPECT_EQ (band.findText ("MIC A"), nullptr);
    EXPECT_EQ (band.findText ("CLOSE"), nullptr);
    EXPECT_NE (band.findText ("?"), nullptr);
    EXPECT_NE (band.findText ("re20"), nullptr) << "the microphone preview";
    EXPECT_FALSE (band.all (Recorded::label).size() < 3u) << "the help box's lines";

    const auto everything = recorded (panel);
    EXPECT_NE (everything.findText ("MIC A"), nullptr);
    EXPECT_NE (everything.findText ("CLOSE"), nullptr);
    EXPECT_GT (everything.ops.size(), band.ops.size() + 100);
}

TEST_F (PanelPaint, TheMicrophonePreviewStandsBesideItsRow)
{
    auto panel = fullPanel();
    panel.rowHover = 1.0f;
    panel.hover = { Spot::modelRow, 0, 2 };
    auto g = recorded (panel);
    const auto* silhouette = previewIcon (g, "re20-solid");
    const auto* picture = previewIcon (g, "re20");
    ASSERT_NE (silhouette, nullptr);
    ASSERT_NE (picture, nullptr);
    EXPECT_EQ (silhouette->colour, palette::nearBlack);
    EXPECT_EQ (picture->colour, palette::text); // not microphone A's model
    expectRect (picture->area, 470 - 45, 18 * 2 + 31 - 60, 45, 120);

    // Microphone B's current model in its colour, faded in; left of B's labels.
    panel.hover = {};
    panel.rowHovered = { 1, 0 };
    panel.rowHover = 0.5f;
    panel.setup.micB.model = "md421";
    g = recorded (panel);
    const auto* faded = previewIcon (g, "md421");
    ASSERT_NE (faded, nullptr);
    EXPECT_EQ (faded->colour, paint::alphaTimes (palette::lilac, 0.5f));
    EXPECT_NEAR (faded->area.x + faded->area.w, 960 - 38 - 5 * 8, 1e-3); // "MD421" is the widest label
    EXPECT_NEAR (faded->area.h, 108 * 0.5f + 12, 1e-3);
    EXPECT_NEAR (faded->area.y, 6, 1e-3) << "31 - 33 held 6 px below the top";

    for (const auto& row : { Panel::ModelRowRef { 0, 7 }, Panel::ModelRowRef { 2, 0 } })
    {
        panel.rowHovered = row;
        const auto ops = recorded (panel).ops;
        EXPECT_TRUE (std::none_of (ops.begin(), ops.end(), isPreview));
    }
}

TEST_F (PanelPaint, TheHelpBoxFramesItsLinesAndItsBorderShowsWhetherItIsPinned)
{
    auto panel = fullPanel();
    panel.helpSpot = 0;
    for (const bool pinned : { false, true })
    {
        panel.helpPinned = pinned;
        const auto g = recorded (panel);
        const auto box = panel.helpBoxRect();
        const auto lines = panel.helpLines (panel.width - 74);
        const auto texts = g.inside ({ (float) box.x, (float) box.y, (float) box.w, (float) box.h });
        std::vector<std::string> drawnLines;
        for (const auto& op : texts)
            if (op.kind == Recorded::label && op.colour == palette::text)
                drawnLines.push_back (op.text);
        std::vector<std::string> expected;
        std::copy_if (lines.begin(), lines.end(), std::back_inserter (expected), [] (const std::string& l) { return ! l.empty(); });
        EXPECT_EQ (drawnLines, expected);

        const auto border = std::find_if (g.ops.begin(), g.ops.end(), [&box] (const Recorded& op)
                                          { return op.kind == Recorded::drawRoundedRect && op.area.x == 34.5f && op.area.y == (float) box.y + 0.5f; });
        ASSERT_NE (border, g.ops.end());
        EXPECT_EQ (border->colour, pinned ? 0xb2ff8a3du : 0x999778ffu);
        EXPECT_EQ (g.findText ("?")->colour, paint::brighter (palette::orange, 0.3f));
    }
}

// Painted with the application's own text measure, the help text stays inside its
// box, also on a narrow panel where the box grows taller and moves up.
TEST_F (PanelPaint, TheHelpTextStaysInsideItsBoxOnTheScreen)
{
    juce::ScopedJuceInitialiser_GUI gui;
    vantor::CabPickerDrawing::useHostLook();
    for (const int width : { 960, 480 })
    {
        auto panel = fullPanel();
        panel.width = width;
        const auto paintWith = [&panel] (int helpSpot)
        {
            panel.helpSpot = helpSpot;
            return testing_support::painted (panel.width, panel.height, [&panel] (juce::Graphics& g)
            {
                vantor::CabPickerDrawing::Drawn drawn (g);
                panel.paint (drawn);
            });
        };
        const auto closed = paintWith (-1);
        const auto open = paintWith (0);
        const auto box = panel.helpBoxRect();
        EXPECT_TRUE (writePng (open, screenshotFile (("panel-help-" + std::to_string (width) + ".png").c_str())));

        // What the box changed lies inside it, but for the "?" button it lights up.
        juce::Rectangle<int> changed;
        for (int y = 0; y < open.getHeight(); ++y)
            for (int x = 30; x < open.getWidth(); ++x)
                if (open.getPixelAt (x, y) != closed.getPixelAt (x, y))
                    changed = changed.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : changed.getUnion ({ x, y, 1, 1 });
        EXPECT_TRUE (juce::Rectangle<int> (box.x, box.y, box.w, box.h).contains (changed)) << width << ": " << changed.toString();

        // Text runs over the card's middle: bright pixels well inside it.
        juce::Rectangle<int> text;
        for (int y = box.y; y < box.y + box.h; ++y)
            for (int x = 30; x < open.getWidth(); ++x)
                if (open.getPixelAt (x, y).getPerceivedBrightness() > 0.6f)
                    text = text.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : text.getUnion ({ x, y, 1, 1 });
        ASSERT_FALSE (text.isEmpty());
        EXPECT_GE (text.getX(), 40);
        EXPECT_LE (text.getRight(), box.x + box.w - 10) << width;
        EXPECT_GE (text.getY(), box.y + 6);
        EXPECT_LE (text.getBottom(), box.y + box.h - 4) << width;
        EXPECT_EQ (box.y < panel.bandTop() + 3, width == 480) << "only the taller box moved up";
    }
}

// Fault mended: a mark, a handle or an animation amount that is not finite was
// handed to the drawing as it was; now it is skipped and no NaN or infinity reaches
// the screen or an SVG file.
TEST_F (PanelPaint, NumbersThatAreNotFiniteNeverReachTheDrawing)
{
    auto catalogue = catalogueWithEveryOption();
    vantor::CatalogueScope scope (&catalogue);
    auto panel = fullPanel();
    auto& s = panel.setup;
    for (auto* mic : { &s.micA, &s.micB })
    {
        mic->x = floatNan;
        mic->y = floatInf;
        mic->distance = floatNan;
        mic->angle = -floatInf;
        mic->hornDb = floatNan;
    }
    s.blend = floatNan;
    s.shift = floatInf;
    panel.focusMic = 1;
    panel.marksAlpha = 1.0f;
    panel.marks = { { floatNan, 0.0f, -10.0f }, { 0.2f, floatInf, -10.0f }, { 0.2f, 0.1f, floatNan }, { 1e38f, 0.0f, 0.0f }, { 0.3f, 0.0f, -20.0f } };
    panel.tabHover = floatNan;
    panel.rowHover = floatNan;
    panel.helpSpot = 0;

    for (const int drag : { Panel::dragNone, Panel::dragDistance })
    {
        panel.dragMode = drag;
        panel.sliderTrack = { floatNan, 10.0f, 6.0f, 80.0f };
        const auto g = recorded (panel);
        EXPECT_TRUE (g.everyNumberFinite()) << "drag " << drag;
        EXPECT_EQ (g.depth, 0);
    }
    panel.dragMode = Panel::dragNone;
    const auto g = recorded (panel);
    const auto markDiscs = std::count_if (g.ops.begin(), g.ops.end(), [] (const Recorded& op)
                                          { return op.kind == Recorded::fillEllipse && op.area.w == 12.0f; });
    EXPECT_EQ (markDiscs, 1) << "only the one finite mark";

    vantor::ui::SvgGraphics svg ((float) panel.width, (float) panel.height);
    panel.paint (svg);
    const auto document = svg.document();
    EXPECT_EQ (document.find ("nan"), std::string::npos);
    EXPECT_EQ (document.find ("inf"), std::string::npos);

    juce::ScopedJuceInitialiser_GUI gui;
    const auto image = testing_support::painted (panel.width, panel.height, [&panel] (juce::Graphics& jg)
    {
        vantor::CabPickerDrawing::Drawn drawn (jg);
        panel.paint (drawn);
    });
    EXPECT_FALSE (inkBounds (image).isEmpty());
}
}
