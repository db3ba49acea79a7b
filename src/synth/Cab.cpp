/*
 * Turns a merged text key map into the numbers, switches and lists of a Cab. Small readers fetch
 * one key each and mostly leave the field's default standing when the key is absent or empty, so
 * cabFromKeys is one long pass over a default Cab. Order matters where a value builds on an
 * earlier one, as with the cone floor's lowpass, the high absorption and the section placement.
 * The cone modes come last and need the driver count.
 */
#include "synth/Cab.h"

#include <cmath>
#include <optional>

namespace vantor::synth
{
namespace
{
// The pointer leads into the map and lives no longer than its entry. Null means absent, which lets
// callers tell a missing key from an empty one.
const std::string* valueOf (const KeyMap& keys, const std::string& key)
{
    const auto found = keys.find (key);
    return found == keys.end() ? nullptr : &found->second;
}

// A number key; an absent key and an empty value both leave the field as it is.
void readInto (const KeyMap& keys, const std::string& key, double& field)
{
    if (const auto* value = valueOf (keys, key); value != nullptr && ! value->empty())
        field = readNumber (*value);
}

// An exact, case-sensitive match; an absent key matches no word.
bool isWord (const KeyMap& keys, const std::string& key, const char* word)
{
    const auto* value = valueOf (keys, key);
    return value != nullptr && *value == word;
}

// A list key; absent or empty gives no items.
std::vector<double> listOf (const KeyMap& keys, const std::string& key)
{
    const auto* value = valueOf (keys, key);
    return value == nullptr ? std::vector<double>() : splitList (*value);
}

// A list key with a default list used when the key is absent or empty. A given list
// shorter than the default keeps the default's later items, so a short value never
// leaves a field unread.
std::vector<double> listOrDefault (const KeyMap& keys, const std::string& key,
                                   std::vector<double> fallback)
{
    const auto* value = valueOf (keys, key);
    if (value == nullptr || value->empty())
        return fallback;
    auto items = splitList (*value);
    // Overwrites the default item by item: { 50, 0.4, 30 } with a given list of just 40 becomes {
    // 40, 0.4, 30 }. Surplus items are dropped, so callers can index exactly up to the default's
    // length.
    for (size_t i = 0; i < items.size() && i < fallback.size(); ++i)
        fallback[i] = items[i];
    return fallback;
}

// Amplitude ratio, so -20 dB gives 0.1. Ordinary levels come out above zero, which leaves a gain
// of 0 free to mean that the stage is off.
double fromDb (double db) { return std::pow (10.0, db / 20.0); }

std::vector<PeakBand> peaks (const KeyMap& keys, const std::string& key)
{
    std::vector<PeakBand> out;
    for (const auto& t : tripleList (keys, key))
        out.push_back ({ t[0], t[1], t[2] });
    return out;
}

// The same triples as in peaks, but the third number is a linear amplitude instead of dB.
std::vector<Resonance> resonances (const KeyMap& keys, const std::string& key)
{
    std::vector<Resonance> out;
    for (const auto& t : tripleList (keys, key))
        out.push_back ({ t[0], t[1], t[2] });
    return out;
}
}

Cab cabFromKeys (const KeyMap& keys)
{
    Cab cab;
    cab.driverXy = pairList (keys, "driver_xy");
    readInto (keys, "effective_radius_m", cab.effectiveRadiusM);
    readInto (keys, "cone_depth_fraction_of_radius", cab.coneDepthFraction);

    // The third item, the depth, is picked up further down.
    const auto baffle = listOrDefault (keys, "baffle", { 0.6, 0.6, 0.4 });
    cab.baffleWidthM = baffle[0];
    cab.baffleHeightM = baffle[1];

    // A half back also counts as open, so a test of openBack covers both and halfBack tells them
    // apart. Any other alignment leaves all three false.
    cab.ported = isWord (keys, "alignment", "ported");
    cab.halfBack = isWord (keys, "alignment", "half");
    cab.openBack = isWord (keys, "alignment", "open") || cab.halfBack;
    readInto (keys, "half_back_closed_fraction", cab.halfBackClosedFraction);
    readInto (keys, "half_back_Q", cab.halfBackQ);
    {
        // A number serves as a switch: absent, empty, zero and negative all give false.
        double fullBelowStep = 0.0;
        readInto (keys, "open_back_full_below_step", fullBelowStep);
        cab.openBackFullBelowStep = fullBelowStep > 0.0;
    }
    readInto (keys, "back_wall_m", cab.backWallM);
    readInto (keys, "back_wall_reflection", cab.backWallReflection);
    readInto (keys, "open_back_cavity_share", cab.openBackCavityShare);
    readInto (keys, "open_back_lowpass_hz", cab.openBackLowpassHz);
    readInto (keys, "open_back_loss", cab.openBackLoss);

    const auto ts = listOrDefault (keys, "ts", { 50.0, 0.4, 30.0 });
    cab.driverFsHz = ts[0];
    cab.driverQts = ts[1];
    cab.driverVasL = ts[2];
    readInto (keys, "box_q_factor", cab.boxQFactor);
    readInto (keys, "open_q_factor", cab.openQFactor);

    // Needs at least three items; with fewer, the echo keeps its default level of 0.
    if (const auto echo = listOf (keys, "box_echo"); echo.size() >= 3)
    {
        cab.boxEchoLevel = echo[0];
        cab.boxEchoHighpassHz = echo[1];
        cab.boxEchoLowpassHz = echo[2];
        // Without a fourth item there are 3 paths. A given one is brought to 1, 3 or 7: 1.5 gives
        // 1, 5 gives 3 and 9 gives 7.
        if (echo.size() == 3)
            cab.boxEchoPaths = 3;
        else
            cab.boxEchoPaths = echo[3] >= 7.0 ? 7 : (echo[3] >= 2.0 ? 3 : 1);
    }

    const auto chamber = listOrDefault (keys, "chamber", { 60.0, 1.0, 1.0 });
    cab.chamberVolumeL = chamber[0];
    cab.chamberDrivers = chamber[1];
    cab.chamberCount = chamber[2];
    cab.baffleDepthM = baffle[2];

    cab.portRear = isWord (keys, "port_face", "rear");
    readInto (keys, "cone_fixed_mass_fraction", cab.coneFixedMassFraction);
    readInto (keys, "coil_corner_hz", cab.coilCornerHz);
    readInto (keys, "proximity_strength", cab.proximityStrength);
    readInto (keys, "proximity_corner_hz", cab.proximityCornerHz);
    cab.figure8 = isWord (keys, "mic_pattern", "figure8");
    readInto (keys, "mic_top_corner_hz", cab.micTopCornerHz);
    // Mere presence decides: an empty value still selects the level at the microphone, which then
    // becomes -10 dB below.
    cab.hornAtMicGiven = valueOf (keys, "horn_at_mic_db") != nullptr;
    readInto (keys, "fb_hz", cab.fbHz);
    readInto (keys, "port_loss_Q", cab.portLossQ);
    // The first pair is used and later ones are ignored.
    if (const auto port = pairList (keys, "equivalent_port_xy"); ! port.empty())
    {
        cab.portX = port.front().x;
        cab.portY = port.front().y;
    }
    // Has to be read before the rear-port scaling, which then applies to a given and a default
    // area alike: 150 cm² becomes 52.5.
    readInto (keys, "equivalent_port_area_cm2", cab.portAreaCm2);
    readInto (keys, "port_high_frequency_leakage_lowpass_hz", cab.portLeakageLowpassHz);
    // A rear port radiates round the box; its equivalent front area is smaller.
    if (cab.portRear)
        cab.portAreaCm2 *= 0.35;

    readInto (keys, "woofer_lowpass_hz", cab.wooferLowpassHz);
    readInto (keys, "woofer_envelope_Q", cab.wooferEnvelopeQ);
    readInto (keys, "cone_decouple_floor", cab.coneDecoupleFloor);
    readInto (keys, "cone_floor_jitter_ms", cab.coneFloorJitterMs);
    {
        // Falls back to the woofer's lowpass unless a positive value is given, so wooferLowpassHz
        // must be read beforehand.
        double floorLowpass = 0.0;
        readInto (keys, "cone_floor_lowpass_hz", floorLowpass);
        cab.coneFloorLowpassHz = floorLowpass > 0.0 ? floorLowpass : cab.wooferLowpassHz;
    }
    if (const auto second = listOf (keys, "woofer_lowpass_second"); second.size() >= 2)
    {
        cab.wooferLowpassSecondHz = second[0];
        cab.wooferLowpassSecondQ = second[1];
    }
    // A list shorter than four leaves the gain at 0, and the block render then skips the cap
    // sources.
    if (const auto top = listOf (keys, "cap_top"); top.size() >= 4)
    {
        cab.capTopGain = fromDb (top[0]);
        cab.capTopHighpassHz = top[1];
        cab.capTopPeakHz = top[2];
        cab.capTopPeakQ = top[3];
    }
    if (const auto tail = listOf (keys, "top_tail"); tail.size() >= 3)
    {
        cab.topTailGain = fromDb (tail[0]);
        cab.topTailHighpassHz = tail[1];
        cab.topTailDecayMs = tail[2];
    }
    if (const auto tail = listOf (keys, "box_tail"); tail.size() >= 5)
    {
        cab.boxTailGain = fromDb (tail[0]);
        cab.boxTailHighpassHz = tail[1];
        cab.boxTailLowpassHz = tail[2];
        cab.boxTailDecayMs = tail[3];
        cab.boxTailOpenGain = fromDb (tail[4]);
    }
    // The low end of the breakup range replaces the struct's default in any case; an explicit
    // cone_decouple_hz then overrides it.
    cab.coneDecoupleHz = breakupRange (keys).low;
    readInto (keys, "cone_decouple_hz", cab.coneDecoupleHz);

    cab.bodyEq = peaks (keys, "body_eq");
    // Appended to the body bands, so from here on both lists are one equaliser.
    for (const auto& band : peaks (keys, "top_eq"))
        cab.bodyEq.push_back (band);
    cab.cavityModes = resonances (keys, "cavity_modes");
    // The per-chamber list is a fallback, consulted when the plain one yields no resonance.
    if (cab.cavityModes.empty())
        cab.cavityModes = resonances (keys, "cavity_modes_per_chamber");
    cab.panelModes = resonances (keys, "panel_modes");

    // A horn takes a position and no "absent" mark. Its remaining values are read regardless, but
    // hasHorn stays false without both.
    if (! isWord (keys, "horn", "absent"))
    {
        if (const auto horn = pairList (keys, "horn_xy"); ! horn.empty())
        {
            cab.hasHorn = true;
            cab.hornX = horn.front().x;
            cab.hornY = horn.front().y;
        }
    }
    readInto (keys, "horn_crossover_hz", cab.hornCrossoverHz);
    readInto (keys, "horn_filter_Q", cab.hornFilterQ);
    if (cab.hornAtMicGiven)
    {
        // Cannot be null here, because hornAtMicGiven was set from the presence of this same key.
        const auto& value = *valueOf (keys, "horn_at_mic_db");
        cab.hornLevelDb = value.empty() ? -10.0 : readNumber (value);
    }
    else
    {
        // The defaults cancel to 0 dB. With just an attenuator of -10 given, the level is 6 - 10 =
        // -4 dB.
        double sensitivity = 6.0, attenuator = -6.0;
        readInto (keys, "horn_sensitivity_relative_one_woofer_db", sensitivity);
        readInto (keys, "horn_attenuator_db", attenuator);
        cab.hornLevelDb = sensitivity + attenuator;
    }
    readInto (keys, "horn_lowpass_hz", cab.hornLowpassHz);
    readInto (keys, "horn_extra_acoustic_depth_m", cab.hornExtraDepthM);
    cab.hornResponseEq = peaks (keys, "horn_response_eq");
    readInto (keys, "diffraction_total_amplitude_db", cab.diffractionTotalDb);
    readInto (keys, "diffraction_lowpass_hz", cab.diffractionLowpassHz);

    readInto (keys, "mic_highpass_hz", cab.micHighpassHz);
    readInto (keys, "mic_lowpass_hz", cab.micLowpassHz);
    cab.micPresenceEq = peaks (keys, "mic_presence_eq");
    readInto (keys, "proximity_shelf_hz", cab.proximityShelfHz);
    readInto (keys, "proximity_gain_at_50mm_db", cab.proximityGainAt50mmDb);
    readInto (keys, "proximity_max_db", cab.proximityMaxDb);
    readInto (keys, "mic_extra_loss_at_6k_45deg_db", cab.micExtraLossDb);
    if (const auto offAxis = listOf (keys, "mic_off_axis"); offAxis.size() >= 2)
    {
        cab.micOffAxisDb = offAxis[0];
        cab.micOffAxisHz = offAxis[1];
    }
    // mic_distance_m wins when it has a value; otherwise the cap-plane key is tried, and failing
    // that the default stays.
    if (const auto* distance = valueOf (keys, "mic_distance_m"); distance != nullptr && ! distance->empty())
        cab.micDistanceM = readNumber (*distance);
    else
        readInto (keys, "mic_distance_from_cap_plane_m", cab.micDistanceM);
    readInto (keys, "mic_radial_offset_fraction", cab.micX);
    readInto (keys, "mic_axis_tilt_deg", cab.micAngleDeg);
    // These copies must follow the three reads above, or they would hold the struct's defaults
    // instead of the definitions' placement.
    cab.sectionDistanceM = cab.micDistanceM;
    cab.sectionOffset = cab.micX;
    cab.sectionTiltDeg = cab.micAngleDeg;

    readInto (keys, "baffle_step_depth_db", cab.baffleStepDepthDb);
    readInto (keys, "floor_gap_m", cab.floorGapM);
    readInto (keys, "floor_reflection", cab.floorReflection);
    readInto (keys, "room_width_m", cab.roomWidthM);
    readInto (keys, "room_length_m", cab.roomLengthM);
    readInto (keys, "room_height_m", cab.roomHeightM);
    readInto (keys, "room_back_m", cab.roomBackM);
    readInto (keys, "room_side_m", cab.roomSideM);
    readInto (keys, "room_absorption", cab.roomAbsorption);
    // Seeds the high value from the general one, so room_absorption alone sets both: 0.5 gives 0.5
    // and 0.5, not 0.5 and the default 0.3.
    cab.roomAbsorptionHigh = cab.roomAbsorption;
    readInto (keys, "room_absorption_high", cab.roomAbsorptionHigh);
    readInto (keys, "room_tail", cab.roomTail);
    readInto (keys, "length_ms", cab.lengthMs);
    readInto (keys, "tail_fade_ms", cab.tailFadeMs);

    // Depends on driver_xy having been read, since the driver count is passed in. Modes and gains
    // come from one call and are moved into the Cab together.
    auto modes = coneModes (keys, cab.driverXy.size());
    cab.driverModes = std::move (modes.modes);
    cab.driverGains = std::move (modes.gains);
    return cab;
}
}
