#include "app/Application.h"

#include <csignal>

namespace
{
juce::JUCEApplicationBase* createApplication()
{
    return new vantor::app::Application();
}
}

int main (int argc, char* argv[])
{
    // Past a file-size limit a write fails with EFBIG, which every writer here reports
    // ("IR not saved" says why), instead of the signal ending the process.
    std::signal (SIGXFSZ, SIG_IGN);
    juce::JUCEApplicationBase::createInstance = &createApplication;
    return juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));
}
