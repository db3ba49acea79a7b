#pragma once

#include <cmath>
#include <complex>

// A plain complex double for the per-bin model. The standard type's product and
// quotient carry NaN-recovery paths (a library call for every division) that the
// model never needs; these are the textbook formulas, inlined.
namespace vantor::synth
{
struct Cx
{
    double re = 0.0;
    double im = 0.0;

    constexpr Cx() = default;
    constexpr Cx (double r, double i = 0.0) : re (r), im (i) {}
    Cx (std::complex<double> c) : re (c.real()), im (c.imag()) {}

    std::complex<double> std() const { return { re, im }; }
};

inline Cx operator+ (Cx a, Cx b) { return { a.re + b.re, a.im + b.im }; }
inline Cx operator- (Cx a, Cx b) { return { a.re - b.re, a.im - b.im }; }
inline Cx operator- (Cx a) { return { -a.re, -a.im }; }
inline Cx operator* (Cx a, Cx b) { return { a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re }; }
inline Cx operator* (Cx a, double s) { return { a.re * s, a.im * s }; }
inline Cx operator* (double s, Cx a) { return { a.re * s, a.im * s }; }
inline Cx operator/ (Cx a, double s) { return { a.re / s, a.im / s }; }
inline Cx operator/ (Cx a, Cx b)
{
    const double d = b.re * b.re + b.im * b.im;
    return { (a.re * b.re + a.im * b.im) / d, (a.im * b.re - a.re * b.im) / d };
}
inline Cx& operator+= (Cx& a, Cx b) { a.re += b.re; a.im += b.im; return a; }
inline Cx& operator-= (Cx& a, Cx b) { a.re -= b.re; a.im -= b.im; return a; }
inline Cx& operator*= (Cx& a, Cx b) { a = a * b; return a; }
inline Cx& operator*= (Cx& a, double s) { a.re *= s; a.im *= s; return a; }

inline double abs (Cx a) { return std::hypot (a.re, a.im); }
inline double norm (Cx a) { return a.re * a.re + a.im * a.im; }
inline Cx conj (Cx a) { return { a.re, -a.im }; }

// e^(j·x)
inline Cx expj (double x) { return { std::cos (x), std::sin (x) }; }
}
