#include "panel/ImageProbe.h"
#include "panel/Look.h"
#include "panel/PanelFixture.h"
#include "panel/PickerFixture.h"

#include <functional>
#include <vector>

// The picker's paint callback, and pictures of it for a person to look at.
namespace
{
using namespace testing_support;
using vantor::Panel;

using CabPickerPaint = PickerTest;

// Over the main window's background, as the picker is seen.
juce::Image paintedPicker (vantor::CabPicker& picker)
{
    return painted (picker.getWidth(), picker.getHeight(), [&] (juce::Graphics& g)
    {
        g.fillAll (vantor::look().nearBlack);
        picker.paint (g);
    });
}

int differenceWithin (const juce::Image& a, const juce::Image& b, vantor::ui::Rectangle<int> r)
{
    const juce::Rectangle<int> area (r.x, r.y, r.w, r.h);
    return maxDifference (a.getClippedImage (area), b.getClippedImage (area));
}

// The picker paints with its own catalogue whatever the caller's, and leaves the
// caller's current.
TEST_F (CabPickerPaint, PaintsWithItsOwnCatalogue)
{
    const auto custom = catalogueWithEveryOption();
    select ("4x10-classic");
    const auto builtIn = paintedPicker (*picker);

    const vantor::CatalogueScope callers (&custom);
    EXPECT_EQ (maxDifference (paintedPicker (*picker), builtIn), 0) << "the caller's catalogue changes nothing";
    EXPECT_EQ (vantor::threadCatalogue(), &custom);

    picker->setCatalogue (&custom);
    select ("4x10-classic");
    EXPECT_GT (maxDifference (paintedPicker (*picker), builtIn), 0) << "its own does";
    EXPECT_EQ (vantor::threadCatalogue(), &custom);
}

// A few States of the picker: the pictures land in the build folder's screenshots.
TEST_F (CabPickerPaint, PicturesOfAFewStates)
{
    const auto empty = paintedPicker (*picker);
    EXPECT_TRUE (writePng (empty, screenshotFile ("cab-picker-nothing-selected.png")));

    auto s = twoMicSetup();
    s.micA.x = 0.0f; // on the CAP place
    s.eq.on = true;
    s.eq.highPassHz = 60.0;
    s.eq.bells[1].db = -4.0;
    select ("4x10-classic", s);
    std::vector<float> response (240);
    for (std::size_t i = 0; i < response.size(); ++i)
        response[i] = 4.0f * std::sin ((float) i / 20.0f) - (i > 200 ? (float) (i - 200) : 0.0f);
    picker->setCurves (response, std::vector<float> (240, 0.0f), {});
    move (panel().micPosition (0));
    tick (1.0);
    tick (1.05);
    const auto selected = paintedPicker (*picker);
    EXPECT_TRUE (writePng (selected, screenshotFile ("cab-picker-selected.png")));
    EXPECT_GT (differenceWithin (selected, empty, panel().bandRect()), 0);

    const auto start = panel().micPosition (0);
    press (start);
    drag ({ start.x + 60, start.y - 30 });
    const auto dragged = paintedPicker (*picker);
    EXPECT_TRUE (writePng (dragged, screenshotFile ("cab-picker-dragging.png")));
    const auto cabinetView = panel().cabinetViewRect();
    EXPECT_GT (differenceWithin (dragged, selected,
                                 { (int) cabinetView.x, (int) cabinetView.y, (int) cabinetView.w, (int) cabinetView.h }),
               0);
    release ({ start.x + 60, start.y - 30 });

    click (centreOf (panel().defaultRect()));
    picker->markPlace (0.4f, 0.1f, 2.0f);
    picker->markPlace (0.7f, -0.2f, 5.0f);
    const auto armed = paintedPicker (*picker);
    EXPECT_TRUE (writePng (armed, screenshotFile ("cab-picker-default-armed-with-marks.png")));
    EXPECT_GT (differenceWithin (armed, dragged, panel().defaultRect()), 0) << "SURE? on the button";

    auto custom = catalogueWithEveryOption();
    picker->setCatalogue (&custom);
    const vantor::CatalogueScope scope (&custom);
    select ("4x10-classic", s);
    click (centreOf (panel().helpButtonRect()));
    EXPECT_TRUE (writePng (paintedPicker (*picker), screenshotFile ("cab-picker-every-option-with-help.png")));
}

// A drag step asks for a repaint of a few areas only; painting just those over the
// picture from before the step gives exactly the picture of the whole picker after
// it, for every kind of drag.
TEST_F (CabPickerPaint, EachDragStepRepaintsEveryPixelItChanges)
{
    juce::RectangleList<int> asked;
    panel().repaint = [&] { asked.add (picker->getLocalBounds()); };
    panel().repaintArea = [&] (vantor::ui::Rectangle<int> r) { asked.add ({ r.x, r.y, r.w, r.h }); };
    auto s = twoMicSetup();
    s.micA.x = 0.0f; // on the CAP place
    s.eq.on = true;
    s.eq.highPassHz = 100.0;

    using Points = std::function<std::vector<PanelPoint>()>; // hover, press, two steps
    const auto at = [this] (int mic, float dx, float dy)
    {
        const auto p = panel().micPosition (mic);
        return PanelPoint { p.x + dx, p.y + dy };
    };
    const struct
    {
        const char* kind;
        Points points;
    } cases[] {
        { "position A", [&] { return std::vector { at (0, 0, 0), at (0, 0, 0), at (0, 10, 0), at (0, 24, 9) }; } },
        { "position B", [&] { return std::vector { at (1, 0, 0), at (1, 0, 0), at (1, -8, 4), at (1, -30, 12) }; } },
        { "distance", [&]
          {
              const auto o = panel().distanceSliderOrigin (0);
              return std::vector { at (0, 0, 0), PanelPoint { o.x + 3, o.y + 40 }, PanelPoint { o.x + 3, o.y + 20 },
                                   PanelPoint { o.x + 3, o.y - 10 } };
          } },
        // A sits on the CAP place: the first step keeps it on axis, the second tilts it
        // off and unlights its chip.
        { "angle", [&]
          { return std::vector { at (0, 0, 0), panel().micHandle (0), at (0, -30, -40), at (0, 40, -40) }; } },
        { "shift", [&]
          {
              const auto r = centreOf (panel().shiftSliderHitRect());
              const float left = (float) panel().width - 108;
              return std::vector { r, r, PanelPoint { left + 70, r.y }, PanelPoint { left + 20, r.y } };
          } },
        { "blend", [&]
          {
              const auto bar = panel().blendBarRect();
              const auto along = [bar] (float t) { return PanelPoint { bar.x + t * bar.w, bar.y + 3 }; };
              return std::vector { along (0.25f), along (0.25f), along (0.5f), along (0.8f) };
          } },
        { "filter", [&]
          {
              const auto plot = panel().plotRect();
              const float x = panel().filterLineX (0), y = plot.y + plot.h - 40;
              return std::vector { PanelPoint { x, y }, PanelPoint { x, y }, PanelPoint { x + 20, y },
                                   PanelPoint { x + 45, y - 30 } };
          } },
        { "bell", [&]
          {
              const auto h = panel().bellHandle (1);
              return std::vector { h, h, PanelPoint { panel().freqToX (1000), panel().dbToY (3) },
                                   PanelPoint { panel().freqToX (2000), panel().dbToY (-6) } };
          } },
    };

    const double wholeArea = (double) picker->getWidth() * picker->getHeight();
    for (const auto& c : cases)
    {
        select ("4x10-classic", s);
        const auto p = c.points();
        move (p[0]);
        press (p[1]);
        drag (p[2]);
        const auto before = paintedPicker (*picker);
        asked.clear();
        drag (p[3]);
        const auto after = paintedPicker (*picker);

        auto patched = before.createCopy();
        {
            juce::Graphics g (patched);
            g.reduceClipRegion (asked);
            g.fillAll (vantor::look().nearBlack);
            picker->paint (g);
        }
        EXPECT_GT (maxDifference (before, after), 0) << c.kind << ": the step changes the picture";
        // The toolkit's renderer draws a shape crossing the clip's right edge a step
        // fainter in the last column (a step per layer of shapes); anything the drag
        // moved and left out differs far more.
        EXPECT_LE (maxDifference (patched, after), 3) << c.kind;
        double repainted = 0.0;
        for (const auto& r : asked)
            repainted += (double) r.getWidth() * r.getHeight();
        EXPECT_LT (repainted, wholeArea / 2.0) << c.kind << ": only what the step changes is repainted";
        release (p[3]);
    }
    // `asked` goes before the picker does.
    panel().repaint = nullptr;
    panel().repaintArea = nullptr;
}
}
