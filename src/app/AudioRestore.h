#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace vantor::app
{
// Whether a saved device state opens an input: it names an input or a combined device.
bool namesInputDevice (const juce::XmlElement& saved);

// The saved state opened without input, so the capture permission is not asked for at
// start: the combined device becomes the output device, and the input device and its
// channels are left out.
std::unique_ptr<juce::XmlElement> withoutInput (const juce::XmlElement& saved);
}
