// The eight built-in microphone pictures (see MicArtwork.h for their conventions).
#include "panel/MicArtwork.h"

#include <array>

namespace vantor
{
namespace
{
// A dynamic cardioid: tapered body, bass roll-off ring, a broad head slotted on both sides
// of a centre bar.
constexpr const char* md421Svg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 36 96" fill="none" stroke="#000000" stroke-width="1.4" stroke-linecap="round" stroke-linejoin="round">
<path d="M18 3V9"/>
<rect x="14.5" y="8.5" width="7" height="5" rx="1.5" fill="#000000" fill-opacity="0.45"/>
<path d="M13.5 13.5H22.5L24.5 46H11.5Z" fill="#000000" fill-opacity="0.3"/>
<path d="M15 19H21" stroke-width="0.8" stroke-opacity="0.4"/>
<rect x="10.5" y="45.5" width="15" height="6" rx="1.5" fill="#000000" fill-opacity="0.5"/>
<path d="M13 46.5V50.5M16 46.5V50.5M19 46.5V50.5M22 46.5V50.5" stroke-width="0.6" stroke-opacity="0.6"/>
<path d="M7.5 51.5H28.5V83Q28.5 90 21.5 90H14.5Q7.5 90 7.5 83Z" fill="#000000" fill-opacity="0.16"/>
<path d="M10.5 56H15.5M10.5 60H15.5M10.5 64H15.5M10.5 68H15.5M10.5 72H15.5M10.5 76H15.5M10.5 80H15.5M10.5 84H15.5" stroke-width="1.3" stroke-opacity="0.75"/>
<path d="M20.5 56H25.5M20.5 60H25.5M20.5 64H25.5M20.5 68H25.5M20.5 72H25.5M20.5 76H25.5M20.5 80H25.5M20.5 84H25.5" stroke-width="1.3" stroke-opacity="0.75"/>
<rect x="16.8" y="54" width="2.4" height="32" rx="1.2" fill="#000000" fill-opacity="0.4"/>
<path d="M8.5 53.5H27.5" stroke-width="0.6" stroke-opacity="0.35"/>
<path d="M14.8 15.5H16.6L15 44H13.3Z" fill="#ffffff" fill-opacity="0.2" stroke="none"/>
<rect x="9" y="54" width="1.8" height="29" rx="0.9" fill="#ffffff" fill-opacity="0.2" stroke="none"/>
<rect x="12" y="47" width="2" height="3" rx="0.6" fill="#ffffff" fill-opacity="0.2" stroke="none"/>
</svg>)svg";

// A small pencil dynamic: slim body, a short meshed grille.
constexpr const char* sm57Svg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 36 96" fill="none" stroke="#000000" stroke-width="1.4" stroke-linecap="round" stroke-linejoin="round">
<path d="M18 3V9"/>
<rect x="14.5" y="8.5" width="7" height="6" rx="1.5" fill="#000000" fill-opacity="0.45"/>
<path d="M14.5 14.5H21.5L22.5 62H13.5Z" fill="#000000" fill-opacity="0.3"/>
<path d="M14.2 30H21.8" stroke-width="0.7" stroke-opacity="0.4"/>
<rect x="13" y="61.5" width="10" height="4" rx="1" fill="#000000" fill-opacity="0.5"/>
<path d="M12.5 65.5H23.5V84Q23.5 90 18 90Q12.5 90 12.5 84Z" fill="#000000" fill-opacity="0.14"/>
<path d="M12.8 69.5H23.2M12.8 73.5H23.2M12.8 77.5H23.2M12.8 81.5H23.2M13.5 85.5H22.5" stroke-width="0.6" stroke-opacity="0.55"/>
<path d="M15.3 66V89M18 66V90M20.7 66V89" stroke-width="0.6" stroke-opacity="0.55"/>
<path d="M12.5 67.5H23.5" stroke-width="0.8" stroke-opacity="0.5"/>
<circle cx="18" cy="55" r="1.1" fill="#000000" fill-opacity="0.5" stroke-width="0.6"/>
<path d="M15.6 16.5H17L16.6 60H15Z" fill="#ffffff" fill-opacity="0.2" stroke="none"/>
<rect x="13.8" y="67" width="1.5" height="17" rx="0.7" fill="#ffffff" fill-opacity="0.2" stroke="none"/>
<rect x="14.3" y="62.3" width="1.8" height="2.4" rx="0.5" fill="#ffffff" fill-opacity="0.2" stroke="none"/>
</svg>)svg";

// A long end-address dynamic: one wide cylinder, slotted along most of its length.
constexpr const char* re20Svg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 36 96" fill="none" stroke="#000000" stroke-width="1.4" stroke-linecap="round" stroke-linejoin="round">
<path d="M18 3V8"/>
<path d="M12.5 8H23.5Q26 8 26 11.5V14H10V11.5Q10 8 12.5 8Z" fill="#000000" fill-opacity="0.45"/>
<rect x="10" y="14" width="16" height="22" fill="#000000" fill-opacity="0.32"/>
<path d="M10.5 18H25.5M10.5 33H25.5" stroke-width="0.7" stroke-opacity="0.4"/>
<rect x="9.5" y="36" width="17" height="54" rx="2" fill="#000000" fill-opacity="0.14"/>
<path d="M11.5 39H24.5M11.5 42H24.5M11.5 45H24.5M11.5 48H24.5M11.5 51H24.5M11.5 54H24.5M11.5 57H24.5" stroke-width="1.1" stroke-opacity="0.7"/>
<rect x="9.5" y="60" width="17" height="4" fill="#000000" fill-opacity="0.45"/>
<path d="M11.5 67H24.5M11.5 70H24.5M11.5 73H24.5M11.5 76H24.5M11.5 79H24.5M11.5 82H24.5M11.5 85H24.5M11.5 88H24.5" stroke-width="1.1" stroke-opacity="0.7"/>
<path d="M9.5 38V88M26.5 38V88" stroke-width="0.8" stroke-opacity="0.5"/>
<path d="M10.5 90H25.5" stroke-width="1.4"/>
<circle cx="18" cy="25" r="2" stroke-width="0.7" stroke-opacity="0.6"/>
<rect x="11.3" y="15" width="2" height="20" rx="1" fill="#ffffff" fill-opacity="0.2" stroke="none"/>
<rect x="11" y="38" width="1.6" height="50" rx="0.8" fill="#ffffff" fill-opacity="0.2" stroke="none"/>
<rect x="11" y="60.8" width="3" height="2.4" rx="0.6" fill="#ffffff" fill-opacity="0.2" stroke="none"/>
</svg>)svg";

// A kick-drum dynamic: a short handle and a big egg-shaped grille.
constexpr const char* d112Svg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 36 96" fill="none" stroke="#000000" stroke-width="1.4" stroke-linecap="round" stroke-linejoin="round">
<path d="M18 3V8"/>
<rect x="14.5" y="7.5" width="7" height="5" rx="1.5" fill="#000000" fill-opacity="0.45"/>
<path d="M14 12.5H22L23 40H13Z" fill="#000000" fill-opacity="0.32"/>
<path d="M13.6 22H22.4M13.4 30H22.6" stroke-width="0.7" stroke-opacity="0.4"/>
<rect x="11.5" y="39" width="13" height="5" rx="1.5" fill="#000000" fill-opacity="0.5"/>
<ellipse cx="18" cy="67" rx="15.5" ry="23" fill="#000000" fill-opacity="0.14"/>
<ellipse cx="18" cy="67" rx="11" ry="18" stroke-width="0.7" stroke-opacity="0.4"/>
<path d="M3.5 60H32.5M2.7 67H33.3M3.5 74H32.5M6 81H30M6 53H30" stroke-width="0.6" stroke-opacity="0.45"/>
<path d="M11 46Q8 67 11 88M18 44V90M25 46Q28 67 25 88" stroke-width="0.6" stroke-opacity="0.45"/>
<path d="M5.5 58Q7 48 14 45.5L14.5 47Q9.5 50 7.5 58.5Z" fill="#000000" fill-opacity="0.55"/>
<circle cx="18" cy="34" r="1.4" fill="#000000" fill-opacity="0.5" stroke-width="0.6"/>
<path d="M6 64Q6.5 52 13 47.5Q8.5 54 8.5 64Z" fill="#ffffff" fill-opacity="0.2" stroke="none"/>
<rect x="15" y="14" width="1.6" height="24" rx="0.8" fill="#ffffff" fill-opacity="0.2" stroke="none"/>
<rect x="13" y="40" width="2" height="3" rx="0.6" fill="#ffffff" fill-opacity="0.2" stroke="none"/>
</svg>)svg";

// A large-diaphragm condenser: a square-shouldered body with its badge, a round-ended
// meshed basket.
constexpr const char* u87Svg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 36 96" fill="none" stroke="#000000" stroke-width="1.4" stroke-linecap="round" stroke-linejoin="round">
<path d="M18 3V8"/>
<rect x="14" y="7.5" width="8" height="4" rx="1.2" fill="#000000" fill-opacity="0.45"/>
<path d="M10.5 11.5H25.5V46Q25.5 48 23.5 48H12.5Q10.5 48 10.5 46Z" fill="#000000" fill-opacity="0.3"/>
<path d="M11 15H25" stroke-width="0.7" stroke-opacity="0.4"/>
<circle cx="18" cy="40" r="2.4" stroke-width="0.8" stroke-opacity="0.7"/>
<circle cx="18" cy="40" r="0.8" fill="#000000" fill-opacity="0.55" stroke="none"/>
<rect x="9.5" y="47.5" width="17" height="4" rx="1" fill="#000000" fill-opacity="0.5"/>
<path d="M8.5 51.5H27.5V79A9.5 10.5 0 0 1 8.5 79Z" fill="#000000" fill-opacity="0.12"/>
<path d="M9 56H27M9 61H27M9 66H27M9 71H27M9 76H27M10 81H26M12 86H24" stroke-width="0.6" stroke-opacity="0.45"/>
<path d="M12 52V88M15 52V89.5M18 52V90M21 52V89.5M24 52V88" stroke-width="0.6" stroke-opacity="0.45"/>
<rect x="8.5" y="68" width="19" height="2.5" fill="#000000" fill-opacity="0.45"/>
<rect x="11.5" y="13" width="2" height="33" rx="1" fill="#ffffff" fill-opacity="0.2" stroke="none"/>
<path d="M10 53H11.8V80Q11.8 84 13.5 86.5Q10 84 10 79Z" fill="#ffffff" fill-opacity="0.2" stroke="none"/>
<rect x="11" y="48.4" width="3" height="2.2" rx="0.5" fill="#ffffff" fill-opacity="0.2" stroke="none"/>
</svg>)svg";

// A large-diaphragm condenser: a slim body with a round emblem, a flared collar, a tall
// domed basket.
constexpr const char* u47Svg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 36 96" fill="none" stroke="#000000" stroke-width="1.4" stroke-linecap="round" stroke-linejoin="round">
<path d="M18 3V8"/>
<rect x="14.5" y="7.5" width="7" height="4" rx="1.2" fill="#000000" fill-opacity="0.45"/>
<path d="M13.5 11.5H22.5L23.5 48H12.5Z" fill="#000000" fill-opacity="0.3"/>
<path d="M13.3 18H22.7M12.9 42H23.1" stroke-width="0.7" stroke-opacity="0.4"/>
<circle cx="18" cy="31" r="3.2" stroke-width="0.9" stroke-opacity="0.7"/>
<circle cx="18" cy="31" r="1.5" fill="#000000" fill-opacity="0.55" stroke="none"/>
<path d="M12 48H24L26 52.5H10Z" fill="#000000" fill-opacity="0.5"/>
<path d="M9.5 52.5H26.5V73A8.5 17 0 0 1 9.5 73Z" fill="#000000" fill-opacity="0.12"/>
<path d="M12.4 53V84M15.2 53V88M18 53V90M20.8 53V88M23.6 53V84" stroke-width="0.6" stroke-opacity="0.5"/>
<path d="M9.8 61H26.2M9.8 69H26.2M10.3 77H25.7" stroke-width="0.6" stroke-opacity="0.4"/>
<rect x="9.5" y="56" width="17" height="2" fill="#000000" fill-opacity="0.4"/>
<rect x="14.2" y="13" width="1.8" height="33" rx="0.9" fill="#ffffff" fill-opacity="0.2" stroke="none"/>
<path d="M10.8 54H12.2V76Q12.4 81 13.8 85Q10.8 81 10.8 74Z" fill="#ffffff" fill-opacity="0.2" stroke="none"/>
<rect x="13" y="49" width="2.8" height="2.2" rx="0.5" fill="#ffffff" fill-opacity="0.2" stroke="none"/>
</svg>)svg";

// A ribbon: a long rounded grille with the ribbon visible down its middle.
constexpr const char* ribbonSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 36 96" fill="none" stroke="#000000" stroke-width="1.4" stroke-linecap="round" stroke-linejoin="round">
<path d="M18 3V8"/>
<rect x="14.5" y="7.5" width="7" height="5" rx="1.5" fill="#000000" fill-opacity="0.45"/>
<path d="M15 12.5H21V20H15Z" fill="#000000" fill-opacity="0.35"/>
<rect x="9.5" y="20" width="17" height="70" rx="5" fill="#000000" fill-opacity="0.14"/>
<rect x="16.3" y="26" width="3.4" height="58" rx="0.8" fill="#000000" fill-opacity="0.55"/>
<path d="M11.5 26H15M11.5 30H15M11.5 34H15M11.5 38H15M11.5 42H15M11.5 46H15M11.5 50H15M11.5 54H15M11.5 58H15M11.5 62H15M11.5 66H15M11.5 70H15M11.5 74H15M11.5 78H15M11.5 82H15" stroke-width="0.7" stroke-opacity="0.55"/>
<path d="M21 26H24.5M21 30H24.5M21 34H24.5M21 38H24.5M21 42H24.5M21 46H24.5M21 50H24.5M21 54H24.5M21 58H24.5M21 62H24.5M21 66H24.5M21 70H24.5M21 74H24.5M21 78H24.5M21 82H24.5" stroke-width="0.7" stroke-opacity="0.55"/>
<path d="M9.5 26V84M26.5 26V84" stroke-width="1.1" stroke-opacity="0.6"/>
<rect x="9.5" y="53" width="17" height="3" fill="#000000" fill-opacity="0.4"/>
<path d="M18 27V83" stroke-width="0.6" stroke-opacity="0.35"/>
<path d="M13 22.5H23M13 87.5H23" stroke-width="0.8" stroke-opacity="0.5"/>
<rect x="10.8" y="24" width="1.6" height="62" rx="0.8" fill="#ffffff" fill-opacity="0.2" stroke="none"/>
<rect x="16.8" y="27" width="1" height="56" rx="0.5" fill="#ffffff" fill-opacity="0.2" stroke="none"/>
<rect x="15.6" y="13.5" width="1.4" height="5.5" rx="0.6" fill="#ffffff" fill-opacity="0.2" stroke="none"/>
</svg>)svg";

// A flat side-address instrument dynamic: a paddle body with a switch and a perforated
// front.
constexpr const char* e906Svg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 36 96" fill="none" stroke="#000000" stroke-width="1.4" stroke-linecap="round" stroke-linejoin="round">
<path d="M18 3V9"/>
<path d="M15 9H21L20 14H16Z" fill="#000000" fill-opacity="0.45"/>
<path d="M10.5 14H25.5Q27 14 27 15.5V80L23 90H13L9 80V15.5Q9 14 10.5 14Z" fill="#000000" fill-opacity="0.25"/>
<path d="M9.5 20H26.5" stroke-width="0.7" stroke-opacity="0.4"/>
<rect x="14" y="27" width="8" height="13" rx="2" fill="#000000" fill-opacity="0.45"/>
<rect x="15.5" y="29" width="5" height="4" rx="1" fill="#000000" fill-opacity="0.55"/>
<path d="M14.5 43H21.5" stroke-width="0.6" stroke-opacity="0.5"/>
<path d="M11 50H25V79.5L22 87H14L11 79.5Z" fill="#000000" fill-opacity="0.12"/>
<path d="M13.5 53.5h0.3M18 53.5h0.3M22.5 53.5h0.3M13.5 58h0.3M18 58h0.3M22.5 58h0.3M13.5 62.5h0.3M18 62.5h0.3M22.5 62.5h0.3M13.5 67h0.3M18 67h0.3M22.5 67h0.3M13.5 71.5h0.3M18 71.5h0.3M22.5 71.5h0.3M13.5 76h0.3M18 76h0.3M22.5 76h0.3M15.5 81h0.3M20.5 81h0.3" stroke-width="1.4"/>
<path d="M9 80H27" stroke-width="0.6" stroke-opacity="0.4"/>
<path d="M12 16V78" stroke-width="0.6" stroke-opacity="0.3"/>
<rect x="10.2" y="16" width="1.6" height="62" rx="0.8" fill="#ffffff" fill-opacity="0.2" stroke="none"/>
<rect x="15.9" y="34.5" width="4.2" height="3" rx="0.8" fill="#ffffff" fill-opacity="0.2" stroke="none"/>
</svg>)svg";

constexpr std::array<MicArtwork, 8> artwork { {
    { "md421", md421Svg },
    { "sm57", sm57Svg },
    { "re20", re20Svg },
    { "d112", d112Svg },
    { "u87", u87Svg },
    { "u47", u47Svg },
    { "ribbon", ribbonSvg },
    { "e906", e906Svg },
} };
}

std::span<const MicArtwork> micArtwork()
{
    return artwork;
}
}
