#pragma once

// Conversions between the framework's files and std::filesystem paths in tests.
#include <juce_core/juce_core.h>

#include <filesystem>

namespace testing_support
{
inline juce::File fileAt (const std::filesystem::path& p) { return juce::File (juce::String (p.string())); }

inline std::filesystem::path pathOf (const juce::File& f) { return std::filesystem::path (f.getFullPathName().toStdString()); }
}
