#include "panel/CabPickerDrawing.h"
#include "panel/Look.h"

#include "panel/ImageProbe.h"

#include <gtest/gtest.h>

#include <limits>
#include <numbers>

namespace
{
using namespace testing_support;
using Drawn = vantor::CabPickerDrawing::Drawn;
namespace ui = vantor::ui;

class CabPickerDrawn : public ::testing::Test
{
protected:
    static juce::Image throughDrawn (const std::function<void (ui::Graphics&)>& paint)
    {
        return painted (120, 80, [&] (juce::Graphics& g)
        {
            Drawn d (g);
            paint (d);
        });
    }

    static juce::Image direct (const std::function<void (juce::Graphics&)>& paint)
    {
        return painted (120, 80, paint);
    }

    juce::ScopedJuceInitialiser_GUI gui;
};

// Every drawing operation lands on the toolkit call it stands for.
TEST_F (CabPickerDrawn, ForwardsEachOperationToTheToolkit)
{
    using juce::Colour;
    struct Case
    {
        const char* name;
        std::function<void (ui::Graphics&)> ours;
        std::function<void (juce::Graphics&)> theirs;
    };
    const Case cases[] {
        { "fillRect",
          [] (ui::Graphics& g) { g.setColour (0xccff8a3d); g.fillRect ({ 10.5f, 5, 40, 30.25f }); },
          [] (juce::Graphics& g) { g.setColour (Colour (0xccff8a3d)); g.fillRect (juce::Rectangle<float> (10.5f, 5, 40, 30.25f)); } },
        { "linear gradient",
          [] (ui::Graphics& g) { g.setGradient ({ 0xffff8a3d, 0, 10, 0x1f9778ff, 0, 70, false }); g.fillRect ({ 0, 0, 120, 80 }); },
          [] (juce::Graphics& g) { g.setGradientFill ({ Colour (0xffff8a3d), 0, 10, Colour (0x1f9778ff), 0, 70, false }); g.fillRect (juce::Rectangle<float> (0, 0, 120, 80)); } },
        { "radial gradient",
          [] (ui::Graphics& g) { g.setGradient ({ 0xff111119, 60, 40, 0xffb9a6ff, 90, 40, true }); g.fillEllipse ({ 20, 0, 80, 80 }); },
          [] (juce::Graphics& g) { g.setGradientFill ({ Colour (0xff111119), 60, 40, Colour (0xffb9a6ff), 90, 40, true }); g.fillEllipse ({ 20, 0, 80, 80 }); } },
        { "rounded rectangles",
          [] (ui::Graphics& g) { g.setColour (0xff9778ff); g.fillRoundedRect ({ 5, 5, 50, 30 }, 6); g.drawRoundedRect ({ 60, 5, 50, 30 }, 4, 1.5f); },
          [] (juce::Graphics& g) { g.setColour (Colour (0xff9778ff)); g.fillRoundedRectangle ({ 5, 5, 50, 30 }, 6); g.drawRoundedRectangle ({ 60, 5, 50, 30 }, 4, 1.5f); } },
        { "line and ellipse",
          [] (ui::Graphics& g) { g.setColour (0xffece9f6); g.drawLine (3, 4, 100, 70, 2.5f); g.drawEllipse ({ 30, 20, 40, 30 }, 1.2f); },
          [] (juce::Graphics& g) { g.setColour (Colour (0xffece9f6)); g.drawLine (3, 4, 100, 70, 2.5f); g.drawEllipse ({ 30, 20, 40, 30 }, 1.2f); } },
        { "path",
          [] (ui::Graphics& g)
          {
              ui::Path p;
              p.moveTo (5, 70);
              p.lineTo (30, 10);
              p.segments.push_back ({ ui::PathSegment::arc, 60, 40, 25, 15, 0.4f, -1.0f, 2.0f, false });
              p.addArc (100, 40, 10, 10, 0, 5);
              g.setColour (0xffff8a3d);
              g.strokePath (p, { 3.0f, ui::Stroke::curved, ui::Stroke::rounded });
              g.strokePath (p, { 1.0f, ui::Stroke::beveled, ui::Stroke::square });
              g.strokePath (p, { 2.0f, 9, 9 });
          },
          [] (juce::Graphics& g)
          {
              juce::Path p;
              p.startNewSubPath (5, 70);
              p.lineTo (30, 10);
              p.addCentredArc (60, 40, 25, 15, 0.4f, -1.0f, 2.0f, false);
              p.addCentredArc (100, 40, 10, 10, 0, 0, 5, true);
              g.setColour (Colour (0xffff8a3d));
              using T = juce::PathStrokeType;
              g.strokePath (p, T (3.0f, T::curved, T::rounded));
              g.strokePath (p, T (1.0f, T::beveled, T::square));
              g.strokePath (p, T (2.0f, T::mitered, T::butt));
          } },
        { "clip, save and restore",
          [] (ui::Graphics& g)
          {
              g.setColour (0xff9778ff);
              g.saveState();
              g.clip ({ 10, 10, 30, 20 });
              g.setColour (0xffff8a3d);
              g.fillRect ({ 0, 0, 120, 80 });
              g.restoreState();
              g.fillRect ({ 50, 50, 10, 10 });
          },
          [] (juce::Graphics& g)
          {
              g.setColour (Colour (0xff9778ff));
              g.saveState();
              g.reduceClipRegion (10, 10, 30, 20);
              g.setColour (Colour (0xffff8a3d));
              g.fillRect (juce::Rectangle<float> (0, 0, 120, 80));
              g.restoreState();
              g.fillRect (juce::Rectangle<float> (50, 50, 10, 10));
          } },
    };
    for (const auto& c : cases)
    {
        const auto ours = throughDrawn (c.ours);
        EXPECT_FALSE (inkBounds (ours).isEmpty()) << c.name;
        EXPECT_EQ (maxDifference (ours, direct (c.theirs)), 0) << c.name;
    }
}

TEST_F (CabPickerDrawn, AsksTheToolkitWhetherTheClipIsHit)
{
    auto image = clearImage (120, 80);
    juce::Graphics g (image);
    Drawn d (g);
    d.clip ({ 10, 10, 30, 20 });
    EXPECT_TRUE (d.clipIntersects ({ 35, 25, 10, 10 }));
    EXPECT_FALSE (d.clipIntersects ({ 40, 10, 10, 10 }));
    EXPECT_FALSE (d.clipIntersects ({ 0, 30, 120, 50 }));
}

// Text goes through the application look's hooks with the look's font of that size.
TEST_F (CabPickerDrawn, DrawsTextThroughTheApplicationLook)
{
    auto& look = vantor::look();
    const auto saved = look;
    struct Call
    {
        juce::String text;
        juce::Rectangle<float> area;
        float height = 0, tracking = 0;
        int flags = 0;
    } call;
    look.font = [] (float h) { return juce::Font (h * 2); };
    look.drawText = [&] (juce::Graphics&, const juce::String& text, juce::Rectangle<float> area, const juce::Font& font,
                         float tracking, juce::Justification j)
    {
        call = { text, area, font.getHeight(), tracking, j.getFlags() };
    };

    auto image = clearImage (120, 80);
    {
        juce::Graphics g (image);
        Drawn d (g);
        d.drawText ("GR\xc3\x96\xc3\x9f" "E", 13, 34, { 1, 2, 100, 20.5f }, 0.08f);
    }
    look = saved;

    EXPECT_EQ (call.text, juce::String (juce::CharPointer_UTF8 ("GR\xc3\x96\xc3\x9f" "E")));
    EXPECT_EQ (call.area, juce::Rectangle<float> (1, 2, 100, 20.5f));
    EXPECT_FLOAT_EQ (call.height, 26);
    EXPECT_FLOAT_EQ (call.tracking, 0.08f);
    EXPECT_EQ (call.flags, 34);
}

// The toolkit walks an arc in steps up to its end angle: an infinite one would never
// end. Such a segment is left out and the rest of the path is drawn.
TEST_F (CabPickerDrawn, PathSegmentsWithNonFiniteNumbersAreLeftOut)
{
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const auto stroke = [] (ui::Graphics& g, const ui::Path& p)
    {
        g.setColour (0xffffffff);
        g.strokePath (p, { 2.0f });
    };
    ui::Path clean;
    clean.moveTo (10, 10);
    clean.lineTo (100, 60);
    ui::Path spoilt = clean;
    spoilt.segments.insert (spoilt.segments.begin() + 1, { ui::PathSegment::arc, 50, 40, 10, 10, 0, 0, inf, false });
    spoilt.segments.insert (spoilt.segments.begin() + 1, { ui::PathSegment::line, nan, 3 });

    const auto expected = throughDrawn ([&] (ui::Graphics& g) { stroke (g, clean); });
    EXPECT_EQ (maxDifference (throughDrawn ([&] (ui::Graphics& g) { stroke (g, spoilt); }), expected), 0);
}
}
