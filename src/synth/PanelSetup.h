#pragma once

#include "synth/State.h"

#include <cstdint>
#include <string>

namespace vantor
{
// The cabinet panel's editable copy of a State (the panel names these
// Panel::MicSetup and Panel::Setup). Single precision, as the panel edits it; the
// cabinet itself travels beside it as a look index.
struct PanelMicSetup
{
    float x = 0.0f;
    float y = 0.0f;
    float distance = 0.05f;
    bool horn = true;
    std::string model;
    float angle = 0.0f;
    float hornDb = 0.0f;

    bool operator== (const PanelMicSetup&) const = default;
};

struct PanelSetup
{
    PanelMicSetup micA { -0.3f, 0.0f, 0.05f, true, "", 0.0f, 0.0f };
    PanelMicSetup micB { 0.4f, 0.0f, 0.25f, true, "u87", 0.0f, 0.0f };
    float blend = 0.5f;
    bool align = true;
    bool invert = false;
    bool micAOn = true;
    bool micBOn = false;
    std::int32_t back = -1;
    float shift = 0.0f;
    std::int32_t speaker = -1;
    bool wall = false;
    bool cone = false;
    std::int32_t room = -1;
    EqBlock eq;

    // Microphone 0 is A, 1 is B.
    PanelMicSetup& mic (int index) { return index == 1 ? micB : micA; }
    const PanelMicSetup& mic (int index) const { return index == 1 ? micB : micA; }

    bool operator== (const PanelSetup&) const = default;
};

namespace app
{
// The State that a panel setting stands for. An index that names no look gives a
// State with an empty box.
State stateForSetup (int lookIndex, const PanelSetup& setup);
}
}
