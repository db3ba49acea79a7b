#include "panel/Panel.h"

#include "panel/PanelFixture.h"

#include <cmath>
#include <limits>
#include <numbers>

// A Setup read from a preset may hold values the panel's controls cannot show, or
// numbers that are not finite. The layout keeps every control inside the panel and
// within reach; the Setup keeps its values.
namespace
{
using namespace testing_support;
using vantor::Panel;
using vantor::Spot;
using vantor::ui::Point;
using vantor::ui::Rectangle;

using PanelLayoutValues = PanelTest;

bool inside (Rectangle<float> area, Point<float> p)
{
    return p.x >= area.x && p.x <= area.x + area.w && p.y >= area.y && p.y <= area.y + area.h;
}

bool inside (Rectangle<float> area, Rectangle<float> r)
{
    return inside (area, Point<float> { r.x, r.y }) && inside (area, Point<float> { r.x + r.w, r.y + r.h });
}

TEST_F (PanelLayoutValues, OutOfRangeValuesAreLaidOutOnTheEdgesOfTheirControls)
{
    auto panel = fullPanel ("4x10-classic");
    auto& s = panel.setup;
    s.micA.x = 50;
    s.micA.y = -50;
    s.micA.distance = 2; // the slider shows up to 30 cm
    s.micA.angle = 90;   // the angle control shows up to 60 degrees
    s.micB.x = -1.5f;
    s.micB.y = 1.5f;
    s.micB.distance = -1;
    s.blend = 7;
    s.shift = -9;
    s.eq.on = true;
    s.eq.highPassHz = 5;
    s.eq.lowPassHz = 40000;
    s.eq.bells[0] = { 1.0e6, 200, 1 };
    s.eq.bells[1] = { 1, -200, 1 };
    const auto original = s;

    const Rectangle<float> whole { 0, 0, 960, 446 };
    const auto view = panel.cabinetViewRect();
    const auto plot = panel.plotRect();
    for (int mic = 0; mic < 2; ++mic)
    {
        EXPECT_TRUE (inside (view, panel.micPosition (mic))) << mic;
        const auto slider = panel.distanceSliderOrigin (mic);
        EXPECT_TRUE (inside (whole, Rectangle<float> { slider.x, slider.y, 6, 80 })) << mic;
        EXPECT_TRUE (inside (whole, panel.distanceLabelRect (mic))) << mic;
        EXPECT_EQ (panel.spotAt (panel.micPosition (mic)), (Spot { Spot::micBody, mic, -1 })) << mic;
    }
    EXPECT_EQ (panel.micDistanceFraction (0), 1.0f);
    EXPECT_EQ (panel.micDistanceFraction (1), 0.0f);
    EXPECT_NEAR (panel.micTilt (0), 60.0f * std::numbers::pi_v<float> / 180, 1e-6); // right of centre
    EXPECT_TRUE (inside (whole, panel.micHandle (0)));
    EXPECT_EQ (panel.distanceText (0), "2.0 m"); // the text tells the true value

    EXPECT_FLOAT_EQ (panel.blendThumbX(), 820); // the bar's right end
    EXPECT_FLOAT_EQ (panel.shiftKnobX(), panel.shiftSliderOrigin().x);

    EXPECT_FLOAT_EQ (panel.filterLineX (0), plot.x);
    EXPECT_FLOAT_EQ (panel.filterLineX (1), plot.x + plot.w);
    EXPECT_EQ (panel.spotAt ({ panel.filterLineX (0), plot.y + 20 }), (Spot { Spot::filter, -1, 0 }));
    expectPoint (panel.bellHandle (0), plot.x + plot.w, plot.y);
    expectPoint (panel.bellHandle (1), plot.x, plot.y + plot.h);
    for (int bell = 0; bell < 2; ++bell)
    {
        EXPECT_TRUE (inside (plot, panel.bellHandle (bell)));
        EXPECT_EQ (panel.spotAt (panel.bellHandle (bell)), (Spot { Spot::bell, -1, bell }));
    }

    EXPECT_EQ (panel.setup, original);
}

TEST_F (PanelLayoutValues, NonFiniteValuesAreLaidOutAtTheirDefaults)
{
    auto reference = fullPanel ("4x10-classic");
    reference.setup.eq.on = true;

    for (const float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity() })
    {
        auto panel = fullPanel ("4x10-classic");
        auto& s = panel.setup;
        s.micA.x = s.micA.y = s.micA.distance = s.micA.angle = bad;
        s.micB.x = s.micB.y = s.micB.distance = s.micB.angle = bad;
        s.blend = s.shift = bad;
        s.eq.on = true;
        s.eq.highPassHz = s.eq.lowPassHz = bad;
        for (auto& bell : s.eq.bells)
            bell.hz = bell.db = bell.q = bad;

        for (int mic = 0; mic < 2; ++mic)
        {
            EXPECT_EQ (panel.micPosition (mic), reference.micPosition (mic));
            EXPECT_EQ (panel.micHandle (mic), reference.micHandle (mic));
            EXPECT_EQ (panel.distanceSliderOrigin (mic), reference.distanceSliderOrigin (mic));
            EXPECT_EQ (panel.distanceLabelRect (mic), reference.distanceLabelRect (mic));
            EXPECT_EQ (panel.distanceText (mic), reference.distanceText (mic));
            EXPECT_EQ (panel.angleText (mic), "0\xc2\xb0");
        }
        EXPECT_EQ (panel.blendThumbX(), reference.blendThumbX());
        EXPECT_EQ (panel.shiftKnobX(), reference.shiftKnobX());
        for (int i = 0; i < 2; ++i)
        {
            EXPECT_EQ (panel.filterLineX (i), reference.filterLineX (i)); // off: the plot's edges
            EXPECT_EQ (panel.filterLabelRect (i), reference.filterLabelRect (i));
        }
        for (int bell = 0; bell < 3; ++bell)
            EXPECT_EQ (panel.bellHandle (bell), reference.bellHandle (bell));

        // The Setup itself is untouched; only its laid-out copy is cleaned.
        EXPECT_TRUE (std::isnan (panel.setup.blend) || std::isinf (panel.setup.blend));
        EXPECT_EQ (panel.laidOutSetup(), reference.setup);
    }
}
}
