#pragma once

#include "synth/RenderContext.h"

#include <complex>
#include <cstddef>
#include <vector>

// The physics of the cabinet for the frequency bins of one render: the complex
// pressure at the microphone that the whole cabinet produces, relative to the first
// arrival. The bins are computed in blocks (DelayTable.h), whose lanes never mix.
namespace vantor::synth
{
// Fills context.spectrum[k] for the bins k of block `block` that lie within 1 .. N/2.
// Writes nothing else of the context, so any number of threads may evaluate
// different blocks.
void blockResponse (RenderContext& context, std::size_t block);

// The value of bin k (1 .. N/2), written to context.spectrum[k] and returned: the
// same value its block gives it. Writes no other element.
std::complex<double> binResponse (RenderContext& context, std::size_t k);

// Directivity and proximity of the Cab's microphone (frame) for a source at
// (dx, dy, dz) from the microphone, at f Hz.
std::complex<double> micResponse (const Cab& cab, const MicFrame& frame, double dx, double dy, double dz, double f);

// The summed pressure of one driver's room images, as the context's microphone sees
// them, per unit source strength; K is the driver's piston size term (wave number
// times effective radius).
std::complex<double> roomImageSum (const RenderContext& context, const std::vector<SeenImage>& images, double K, double f);

// Bessel function of the first kind, order one (rational and asymptotic fit).
double besselJ1 (double x);

// Far-field pattern of a rigid piston: 2·J1(x)/x.
double piston (double x);
}
