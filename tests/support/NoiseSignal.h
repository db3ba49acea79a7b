#pragma once

#include <random>
#include <vector>

namespace testing_support
{
// n samples of uniform white noise within ±amplitude, the same for the same seed.
inline std::vector<float> noise (int n, unsigned seed, float amplitude = 1.0f)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> uniform (-amplitude, amplitude);
    std::vector<float> samples ((std::size_t) n);
    for (auto& s : samples)
        s = uniform (rng);
    return samples;
}
}
