#pragma once

#include <vector>

namespace vantor::app
{
class AnalysisTap;

// What the user interface needs of the audio engine: hand over an IR with its
// level, commit an IR that could not be exchanged at once, switch bypass, and
// reach the analysis taps. Called from the message thread only.
class Sound
{
public:
    virtual ~Sound() = default;

    // Takes the IR over (pass it with std::move) with the output gain it is to be
    // heard at. A non-finite gain or sample refuses the whole hand-over and changes
    // nothing.
    virtual void setImpulse (std::vector<float> impulse, double sampleRate, float gain) = 0;

    // True when no IR is left pending; false while the engine is not running or the
    // previous exchange has not finished (the IR stays pending and the next call retries).
    virtual bool commitPending() = 0;

    // The output crossfades to or from the dry signal over 20 ms.
    virtual void setBypass (bool bypassed) = 0;

    virtual AnalysisTap* outputTap() = 0;
    virtual AnalysisTap* inputTap() = 0;
};
}
