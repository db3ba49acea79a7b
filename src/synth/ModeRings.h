#pragma once

#include "synth/ConeGrid.h"
#include "synth/ConeModes.h"

#include <array>
#include <cstddef>
#include <vector>

// The cone modes as projections on the rings of the cone grid. On ring r a mode's
// shape is rad(r)·(cos(n·φ + ψ) + ε), so its projection on point values g is
// Σ_r cosine(r)·C_n(r) + sine(r)·S_n(r) + plain(r)·G(r), with C_n and S_n the ring's
// sums of g weighted by cos(n·φ) and sin(n·φ) and G its plain sum. The orders of all
// modes share a few order slots, so each ring's weighted sums are formed once a slot
// instead of once a mode.
namespace vantor::synth
{
// Orders 1 .. 15 take a slot each; 0 and 16 are the same at every point of a ring.
inline constexpr std::size_t maxOrderSlots = 15;

struct ModeRings
{
    // The order n of each slot (1 .. 15) and its weights on the even and odd rings'
    // points j = 0 .. 7. Point j + 8 lies opposite point j: even orders take the sum
    // of the two, odd orders the difference.
    std::vector<int> orders;
    std::vector<std::array<double, 8>> cosWeights; // [slot · 2 + ring parity][j]
    std::vector<std::array<double, 8>> sinWeights;

    struct Mode
    {
        double inverseHz = 0, inverseQ = 0, amplitude = 0;
        int slot = -1; // -1: the plain ring sums only
        std::array<double, coneRings> cosine {}, sine {}, plain {};
        std::array<double, coneRings> ringSum {}; // the shape summed over each ring
    };
    std::vector<std::vector<Mode>> drivers;
};

// The ring form of the modes of every driver; conePoints and modeShapes as the
// render context holds them. Keeps the buffers `rings` has.
void prepareModeRings (ModeRings& rings, const std::vector<std::vector<ConeMode>>& driverModes,
                       const std::vector<std::vector<ConePoint>>& conePoints,
                       const std::vector<std::vector<std::vector<double>>>& modeShapes);
}
