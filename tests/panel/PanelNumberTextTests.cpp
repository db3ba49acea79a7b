#include "panel/Panel.h"

#include "panel/PanelFixture.h"

#include <limits>

namespace
{
using namespace testing_support;

TEST (PanelNumberText, DistanceInCentimetresThenInMetresWithTheTenthsCut)
{
    const std::pair<float, const char*> cases[] = {
        { 0.05f, "5 cm" },   { 0.99f, "99 cm" }, { 1.0f, "1.0 m" },  { 1.25f, "1.2 m" },
        { 1.29f, "1.2 m" },  { 2.0f, "2.0 m" },  { 0.996f, "1.0 m" }, { 0.004f, "0 cm" },
        { 0.125f, "12 cm" }, // 12.5 cm: the half goes to the even neighbour
        { 0.135f, "14 cm" }, { 0.0f, "0 cm" },   { 10.0f, "10.0 m" },
    };
    for (const auto& [metres, text] : cases)
        EXPECT_EQ (vantor::formatDistance (metres), text) << metres;

    EXPECT_EQ (vantor::formatDistance (std::numeric_limits<float>::quiet_NaN()), "");
    EXPECT_EQ (vantor::formatDistance (std::numeric_limits<float>::infinity()), "");
    EXPECT_FALSE (vantor::formatDistance (3.0e38f).empty()); // held, not overflowed
}

TEST (PanelNumberText, AngleInWholeDegreesHalvesToEven)
{
    const std::pair<float, const char*> cases[] = {
        { 0.0f, "0\xc2\xb0" },   { 0.5f, "0\xc2\xb0" },   { 1.5f, "2\xc2\xb0" },  { 2.5f, "2\xc2\xb0" },
        { 44.5f, "44\xc2\xb0" }, { 44.51f, "45\xc2\xb0" }, { 60.0f, "60\xc2\xb0" },
    };
    for (const auto& [degrees, text] : cases)
        EXPECT_EQ (vantor::formatAngle (degrees), text) << degrees;
    EXPECT_EQ (vantor::formatAngle (std::numeric_limits<float>::quiet_NaN()), "");
}

using PanelLabelWidth = PanelTest;

TEST_F (PanelLabelWidth, MeasuredAtThirteenPixelsWithTrackingRoundedHalvesToEvenPlusFour)
{
    float seenSize = 0, seenTracking = 0;
    float width = 0;
    vantor::ui::look().measure = [&] (const vantor::ui::String&, float size, float tracking)
    {
        seenSize = size;
        seenTracking = tracking;
        return width;
    };
    for (const auto& [measured, expected] : { std::pair { 24.5f, 28 }, { 25.5f, 30 }, { 25.4f, 29 }, { 0.0f, 4 } })
    {
        width = measured;
        EXPECT_EQ (vantor::labelWidth ("CAP"), expected) << measured;
    }
    EXPECT_EQ (seenSize, 13.0f);
    EXPECT_FLOAT_EQ (seenTracking, 0.06f);
}
}
