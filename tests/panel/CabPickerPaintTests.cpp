#include "panel/ImageProbe.h"
#include "panel/Look.h"
#include "panel/PanelFixture.h"
#include "panel/PickerFixture.h"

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
}
