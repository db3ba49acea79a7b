#include "app/Riffs.h"

namespace vantor::app
{
juce::File riffsFolder()
{
    return juce::File (LOFTWRIGHT_RIFFS_FOLDER);
}

juce::File riffFile (int n, const juce::File& folder)
{
    if (n < 0 || n >= (int) riffs.size())
        return {};
    return folder.getChildFile (riffs[(size_t) n].file);
}

int firstAvailableRiff (const juce::File& folder)
{
    for (int n = 0; n < (int) riffs.size(); ++n)
        if (riffFile (n, folder).existsAsFile())
            return n;
    return -1;
}
}
