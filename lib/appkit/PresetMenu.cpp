#include "appkit/PresetMenu.h"

namespace quorvane::appkit::presetmenu
{
Step step (const Input& input, int direction)
{
    std::vector<Step> entries { Step { 1, -1 } };
    for (std::size_t s = 0; s < input.styles.size(); ++s)
        for (std::size_t j = 0; j < input.builtIns.size(); ++j)
            if (input.builtIns[j].style >= 0 && std::size_t (input.builtIns[j].style) == s)
                entries.push_back ({ 2, std::int32_t (j) });
    for (std::size_t i = 0; i < input.userNames.size(); ++i)
        entries.push_back ({ 3, std::int32_t (i) });

    const auto matches = [&input] (const Step& e) {
        const auto& c = input.current;
        if (e.kind != c.kind)
            return false;
        switch (e.kind)
        {
            case 1: return true;
            case 2: return e.index == c.index;
            // A user preset is known by its name: its index may have moved.
            case 3: return input.userNames[std::size_t (e.index)] == input.currentName;
            default: return false;
        }
    };

    const std::size_t n = entries.size();
    for (std::size_t p = 0; p < n; ++p)
        if (matches (entries[p]))
            return entries[direction < 0 ? (p + n - 1) % n : (p + 1) % n];
    return { 1, -1 };
}
}
