#pragma once

#include "synth/CabinetDefinitions.h"
#include "synth/ConeModes.h"
#include "synth/DefinitionValues.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The physical parameter set of one cabinet shot by one microphone, read from a merged
// key/value map of the cabinet definitions. Units are SI unless a name says otherwise.
namespace vantor::synth
{
// A peaking section: centre, Q and gain in dB.
struct PeakBand
{
    double hz = 0.0;
    double q = 0.0;
    double db = 0.0;

    bool operator== (const PeakBand&) const = default;
};

// A band-pass resonance: centre, Q and linear amplitude.
struct Resonance
{
    double hz = 0.0;
    double q = 0.0;
    double amplitude = 0.0;

    bool operator== (const Resonance&) const = default;
};

struct Cab
{
    std::vector<Point2> driverXy;
    double effectiveRadiusM = 0.105;
    double coneDepthFraction = 0.25;
    double baffleWidthM = 0.6;
    double baffleHeightM = 0.6;
    bool ported = false;
    bool openBack = false;
    double openBackLowpassHz = 150.0;
    double openBackLoss = 0.48;
    bool halfBack = false;
    double halfBackClosedFraction = 0.5;
    double halfBackQ = 1.2;
    bool openBackFullBelowStep = false;
    double backWallM = 0.0;
    double backWallReflection = 0.0;
    double openBackCavityShare = 1.0;
    double boxQFactor = 1.0;
    double openQFactor = 1.0;
    double boxEchoLevel = 0.0;
    double boxEchoHighpassHz = 300.0;
    double boxEchoLowpassHz = 3000.0;
    std::int32_t boxEchoPaths = 3;
    double driverFsHz = 50.0;
    double driverQts = 0.4;
    double driverVasL = 30.0;
    double chamberVolumeL = 60.0;
    double chamberDrivers = 1.0;
    double chamberCount = 1.0;
    double fbHz = 45.0;
    double portLossQ = 8.0;
    bool portRear = false;
    bool hornAtMicGiven = false;
    double coneFixedMassFraction = 0.0;
    double coilCornerHz = 0.0;
    double proximityStrength = 1.0;
    double proximityCornerHz = 0.0;
    double micTopCornerHz = 0.0;
    double baffleDepthM = 0.4;
    bool figure8 = false;
    double portX = 0.0;
    double portY = 0.0;
    double portAreaCm2 = 150.0;
    double portLeakageLowpassHz = 700.0;
    double wooferLowpassHz = 5000.0;
    double wooferEnvelopeQ = 0.707;
    double coneDecoupleHz = 1200.0;
    double wooferLowpassSecondHz = 0.0;
    double wooferLowpassSecondQ = 0.707;
    double capTopGain = 0.0;
    double capTopHighpassHz = 8500.0;
    double capTopPeakHz = 11000.0;
    double capTopPeakQ = 0.707;
    double topTailGain = 0.0;
    double topTailHighpassHz = 4000.0;
    double topTailDecayMs = 12.0;
    double boxTailGain = 0.0;
    double boxTailOpenGain = 0.0;
    double boxTailHighpassHz = 400.0;
    double boxTailLowpassHz = 2000.0;
    double boxTailDecayMs = 12.0;
    double coneDecoupleFloor = 0.0;
    double coneFloorJitterMs = 0.3;
    double coneFloorLowpassHz = 5000.0;
    std::vector<std::vector<ConeMode>> driverModes;
    std::vector<double> driverGains;
    std::vector<PeakBand> bodyEq;
    std::vector<Resonance> cavityModes;
    std::vector<Resonance> panelModes;
    bool hasHorn = false;
    double hornX = 0.0;
    double hornY = 0.0;
    double hornCrossoverHz = 4000.0;
    double hornFilterQ = 0.707;
    double hornLevelDb = 0.0;
    double hornLowpassHz = 17000.0;
    double hornExtraDepthM = 0.04;
    std::vector<PeakBand> hornResponseEq;
    double diffractionTotalDb = -24.0;
    double diffractionLowpassHz = 4000.0;
    double micHighpassHz = 35.0;
    double micHighpassQ = 0.707;
    double micLowpassHz = 12000.0;
    double proximityShelfHz = 140.0;
    double proximityGainAt50mmDb = 2.5;
    double proximityMaxDb = 6.0;
    double micExtraLossDb = 4.0;
    double micOffAxisDb = 4.0;
    double micOffAxisHz = 8000.0;
    std::vector<PeakBand> micPresenceEq;
    double micDistanceM = 0.05;
    double micX = 0.0;
    double micY = 0.0;
    double micAngleDeg = 0.0;
    double sectionDistanceM = 0.05; // the placement the definitions give, kept after
    double sectionOffset = 0.0;     // the user's placement replaced micDistanceM, micX
    double sectionTiltDeg = 0.0;    // and micAngleDeg
    double baffleStepDepthDb = 0.5;
    double floorGapM = 0.0;
    double floorReflection = 0.0;
    double roomWidthM = 0.0; // 0 = no room
    double roomLengthM = 0.0;
    double roomHeightM = 0.0;
    double roomBackM = 1.0;
    double roomSideM = 0.0;
    double roomAbsorption = 0.3;
    double roomAbsorptionHigh = 0.3;
    double roomTail = 1.0;
    double lengthMs = 200.0;
    double tailFadeMs = 30.0;
    double firstArrivalS = -1.0; // time zero of the IR when >= 0; -1 = found by the render
    double sampleRate = 48000.0;

    bool operator== (const Cab&) const = default;
};

// Builds a Cab from a merged key map: code defaults, every known key, then the
// seeded cone modes. Keys it does not know are ignored; nothing is reported.
Cab cabFromKeys (const KeyMap& keys);
}
