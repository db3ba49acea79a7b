#pragma once

#include "presets/MakerSite.h"
#include "presets/WavWriter.h"
#include "synth/Catalogue.h"
#include "synth/State.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vantor
{
inline constexpr const char* productPage = LOFTWRIGHT_PRODUCT_PAGE;
inline constexpr const char* makerName = "Tallowmere";
inline constexpr const char* productName = "Bass Loftwright";
inline constexpr const char* productVersion = "0.6.2";

// What the preset store knows about the current preset: the kind of the menu step
// (0 when no preset is current), the preset's display name (UTF-8) and the preset
// text of the setting when the preset was chosen, saved or restored.
struct PresetSelection
{
    int stepKind = 0;
    std::string name;
    std::string baseline;
};

// One microphone in the share link: model ("own" when empty), x, y, distance in
// centimetres and angle, joined by ",".
std::string placementParam (const MicPlacement& placement);

// Appends "&key=hz,slope" unless the filter is at its flat setting (0 Hz, slope 12).
void appendFilterParam (std::string& link, std::string_view key, std::int32_t slope, double hz);

// The box in the share link: the layout label for the box that represents its
// layout in the current catalogue, the box id otherwise.
std::string boxText (const std::string& box);

// The fragment after "#" that encodes the whole setting, and the full link.
std::string shareFragment (const State& state);
std::string shareLink (const State& state);

// `name = "<name>"` with the name escaped as a one-line TOML basic string.
std::string presetNameLine (const std::string& name);

// The texts written into an exported IR for this setting, with every catalogue
// lookup made in `catalogue` (or the thread's current one when null). The preset
// text's name line carries as much of the name as the TOML reader takes back (whole
// characters); a setting whose text leaves no room for a name line gets none.
WavMetadata wavMetadata (const State& state, const PresetSelection& selection,
                         const PanelCatalogue* catalogue);
}
