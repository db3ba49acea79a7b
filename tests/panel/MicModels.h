#pragma once

// The microphone models that have a built-in picture (panel/MicIcons.h).
namespace testing_support
{
inline constexpr const char* micModels[] { "md421", "sm57", "re20", "d112", "u87", "u47", "ribbon", "e906" };
}
