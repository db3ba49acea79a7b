#include "synth/RealInverseTransform.h"

#include "synth/TargetClones.h"

#include <cmath>
#include <numbers>

namespace vantor::synth
{
void RealInverseTransform::prepare (std::size_t n)
{
    if (n == points)
        return;
    points = n;
    const std::size_t m = n / 2;
    reversed.resize (m);
    int bits = 0;
    while ((std::size_t { 1 } << bits) < m)
        ++bits;
    for (std::size_t i = 0; i < m; ++i)
    {
        std::size_t r = 0;
        for (int b = 0; b < bits; ++b)
            r |= ((i >> b) & 1u) << (bits - 1 - b);
        reversed[i] = static_cast<std::uint32_t> (r);
    }
    // The stage of length len keeps its len/2 twiddles at [len/2 - 1, len - 1).
    stageRe.resize (m);
    stageIm.resize (m);
    for (std::size_t len = 2; len <= m; len *= 2)
        for (std::size_t i = 0; i < len / 2; ++i)
        {
            const double angle = 2.0 * std::numbers::pi * static_cast<double> (i) / static_cast<double> (len);
            stageRe[len / 2 - 1 + i] = std::cos (angle);
            stageIm[len / 2 - 1 + i] = std::sin (angle);
        }
    halfRe.resize (m);
    halfIm.resize (m);
    for (std::size_t k = 0; k < m; ++k)
    {
        const double angle = 2.0 * std::numbers::pi * static_cast<double> (k) / static_cast<double> (n);
        halfRe[k] = std::cos (angle);
        halfIm[k] = std::sin (angle);
    }
    re.resize (m);
    im.resize (m);
}

namespace
{
// The first two stages at once: each group of four is a 4-point transform, whose
// twiddles 1 and +j need no multiplication.
void firstStages (double* re, double* im, std::size_t m) noexcept
{
    for (std::size_t g = 0; g < m; g += 4)
    {
        double* r = re + g;
        double* i = im + g;
        const double aRe = r[0] + r[1], aIm = i[0] + i[1], bRe = r[0] - r[1], bIm = i[0] - i[1];
        const double cRe = r[2] + r[3], cIm = i[2] + i[3], dRe = r[2] - r[3], dIm = i[2] - i[3];
        r[0] = aRe + cRe, i[0] = aIm + cIm;
        r[2] = aRe - cRe, i[2] = aIm - cIm;
        // + j·d
        r[1] = bRe - dIm, i[1] = bIm + dRe;
        r[3] = bRe + dIm, i[3] = bIm - dRe;
    }
}

// One stage of radix-2 butterflies: v·w is subtracted from u and added to it.
LOFTWRIGHT_CLONES
void butterflies (double* re, double* im, const double* __restrict wr, const double* __restrict wi, std::size_t m,
                  std::size_t half) noexcept
{
    for (std::size_t g = 0; g < m; g += 2 * half)
    {
        // The two halves of a group never overlap.
        double* __restrict ur = re + g;
        double* __restrict ui = im + g;
        double* __restrict vr = re + g + half;
        double* __restrict vi = im + g + half;
        for (std::size_t j = 0; j < half; ++j)
        {
            const double tr = wr[j] * vr[j] - wi[j] * vi[j];
            const double ti = wr[j] * vi[j] + wi[j] * vr[j];
            vr[j] = ur[j] - tr;
            vi[j] = ui[j] - ti;
            ur[j] = ur[j] + tr;
            ui[j] = ui[j] + ti;
        }
    }
}
}

void RealInverseTransform::run (const std::complex<double>* spectrum, double* out, std::size_t count)
{
    const std::size_t m = points / 2;
    // The even samples' spectrum E[k] = (X[k] + conj X[m - k])/2 and the odd ones'
    // O[k] = (X[k] - conj X[m - k])·e^(+j·2πk/n)/2, packed as E + j·O and put straight
    // into bit-reversed order.
    for (std::size_t k = 0; k < m; ++k)
    {
        // Bins 0 and n/2 reach a real signal with their real parts only.
        const std::complex<double> x = k == 0 ? std::complex<double> (spectrum[0].real(), 0.0) : spectrum[k];
        const std::complex<double> y = k == 0 ? std::complex<double> (spectrum[m].real(), 0.0) : std::conj (spectrum[m - k]);
        const double eRe = 0.5 * (x.real() + y.real()), eIm = 0.5 * (x.imag() + y.imag());
        const double dRe = 0.5 * (x.real() - y.real()), dIm = 0.5 * (x.imag() - y.imag());
        const double oRe = dRe * halfRe[k] - dIm * halfIm[k];
        const double oIm = dRe * halfIm[k] + dIm * halfRe[k];
        re[reversed[k]] = eRe - oIm;
        im[reversed[k]] = eIm + oRe;
    }
    std::size_t half = 1;
    if (m >= 4)
    {
        firstStages (re.data(), im.data(), m);
        half = 4;
    }
    // The stage of length len keeps its twiddles from len/2 - 1 on.
    for (; half < m; half *= 2)
        butterflies (re.data(), im.data(), stageRe.data() + half - 1, stageIm.data() + half - 1, m, half);
    const double scale = 1.0 / static_cast<double> (m);
    for (std::size_t i = 0; 2 * i < count; ++i)
    {
        out[2 * i] = re[i] * scale;
        if (2 * i + 1 < count)
            out[2 * i + 1] = im[i] * scale;
    }
}
}
