// The framework's DSP module built as its users on Linux would build it for speed:
// its FFT on FFTW, which it loads at run time. This copy serves the benchmark only;
// the application's build of the module is left as it is.
#include <juce_dsp/juce_dsp.cpp>

// Referenced by the benchmark, so that the link takes this object; were the other
// build of the module taken as well, the link would fail on duplicate symbols rather
// than quietly measure the framework's own FFT.
extern "C" const int loftwrightJuceDspUsesSharedFftw = JUCE_DSP_USE_SHARED_FFTW;
