#include "synth/Cab.h"
#include "synth/CabinetDefinitions.h"

#include <gtest/gtest.h>

using namespace vantor::synth;

TEST (CabFromKeys, EmptyMapGivesEveryDefault)
{
    const Cab cab = cabFromKeys ({});
    EXPECT_TRUE (cab.driverXy.empty());
    EXPECT_FALSE (cab.ported);
    EXPECT_FALSE (cab.openBack);
    EXPECT_FALSE (cab.halfBack);
    EXPECT_EQ (cab.fbHz, 45.0);
    EXPECT_EQ (cab.hornLevelDb, 0.0);
    EXPECT_FALSE (cab.hasHorn);
    EXPECT_EQ (cab.micDistanceM, 0.05);
    EXPECT_EQ (cab.lengthMs, 200.0);
    EXPECT_EQ (cab.tailFadeMs, 30.0);
    EXPECT_EQ (cab.firstArrivalS, -1.0);
    EXPECT_EQ (cab.sampleRate, 48000.0);
    EXPECT_EQ (cab.roomAbsorptionHigh, 0.3);
    EXPECT_EQ (cab.coneFloorLowpassHz, 5000.0);
    EXPECT_EQ (cab.coneDecoupleHz, 1200.0);
    EXPECT_TRUE (cab.driverModes.empty());
    EXPECT_TRUE (cab.driverGains.empty());
    EXPECT_EQ (cab, Cab {});
}
