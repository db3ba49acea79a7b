#include "synth/Catalogue.h"

#include <algorithm>

namespace vantor
{
namespace
{
thread_local const PanelCatalogue* current = nullptr;

const char* const builtInHelpText =
    "# Help for the panel's \"?\" spots: one [key] header per spot, its text below.\n"
    "# Lines that begin with # are notes and are not shown.\n"
    "# A blank line starts a new paragraph; the lines of a paragraph are joined and wrapped.\n"
    "[comb]\n"
    "When two mics hear one speaker from different distances, their signals arrive a fraction of a millisecond apart.\n"
    "Where they meet out of phase they cancel, leaving a row of notches: a comb.\n"
    "\n"
    "On a bass cab the notches land in the low mids and mids, from a few hundred Hz to a couple of kHz. That is where a\n"
    "bass is actually heard in a mix: its growl and the definition of each note. So the tone turns hollow, and some notes\n"
    "speak less than others.\n"
    "\n"
    "That is why Loftwright treats a comb on a bass cabinet as a fault. The response line turns red wherever the two mics cancel\n"
    "by 3 dB or more. FIND BEST POSITION moves mic B to where the pair cancels least. Every factory preset keeps its pair\n"
    "within about 3 dB across the whole range. ALIGN, on by default, lines the two mics up in time, which moves the first\n"
    "notches up above about 3 kHz.\n";

using Points = std::vector<std::pair<float, float>>;

CabLook look (const char* name, int family, float w, float h, Points drivers, float radius,
              bool horn, float hx, float hy, bool port, float px, float py,
              const char* mic, bool hornOn)
{
    return CabLook { name, family, w, h, std::move (drivers), radius,
                     horn, hx, hy, port, px, py, mic, hornOn, std::string() };
}

PanelCatalogue buildCatalogue()
{
    constexpr bool horn = true, none = false;
    PanelCatalogue c;
    c.looks = {
        look ("1x15-classic", 0, 0.61f, 0.56f, { { 0.0f, 0.02f } }, 0.165f, horn, 0.22f, 0.2f, horn, 0.0f, -0.22f, "re20", false),
        look ("2x10-classic-tall", 0, 0.33f, 0.61f, { { 0.0f, 0.14f }, { 0.0f, -0.14f } }, 0.105f, none, 0, 0, none, 0, 0, "md421", true),
        look ("2x10-classic", 0, 0.61f, 0.46f, { { -0.14f, 0.0f }, { 0.14f, 0.0f } }, 0.105f, horn, 0.0f, 0.16f, none, 0, 0, "md421", true),
        look ("4x10-classic", 0, 0.61f, 0.66f, { { -0.145f, 0.145f }, { 0.145f, 0.145f }, { -0.145f, -0.145f }, { 0.145f, -0.145f } }, 0.105f, horn, 0.0f, 0.0f, none, 0, 0, "md421", true),
        look ("4x10-classic-tall", 0, 0.61f, 0.76f, { { -0.145f, 0.19f }, { 0.145f, 0.19f }, { -0.145f, -0.1f }, { 0.145f, -0.1f } }, 0.105f, horn, 0.0f, 0.045f, horn, 0.0f, -0.31f, "md421", true),
        look ("6x10-classic", 0, 0.61f, 1.02f, { { -0.145f, 0.32f }, { 0.145f, 0.32f }, { -0.145f, 0.03f }, { 0.145f, 0.03f }, { -0.145f, -0.26f }, { 0.145f, -0.26f } }, 0.105f, horn, 0.0f, 0.175f, horn, 0.0f, -0.45f, "md421", true),
        look ("8x10-classic", 0, 0.66f, 1.22f, { { -0.15f, 0.42f }, { 0.15f, 0.42f }, { -0.15f, 0.14f }, { 0.15f, 0.14f }, { -0.15f, -0.14f }, { 0.15f, -0.14f }, { -0.15f, -0.42f }, { 0.15f, -0.42f } }, 0.105f, horn, 0.0f, 0.565f, none, 0, 0, "re20", false),
        look ("1x12-round", 1, 0.52f, 0.4f, { { -0.09f, 0.0f } }, 0.13f, horn, 0.17f, 0.08f, horn, 0.17f, -0.12f, "md421", true),
        look ("1x15-round", 1, 0.56f, 0.58f, { { 0.0f, -0.04f } }, 0.165f, horn, 0.18f, 0.19f, horn, 0.0f, -0.25f, "d112", true),
        look ("2x10-round", 1, 0.56f, 0.42f, { { -0.135f, -0.02f }, { 0.135f, -0.02f } }, 0.105f, horn, 0.0f, 0.13f, horn, 0.0f, -0.17f, "md421", true),
        look ("2x12-round", 1, 0.63f, 0.48f, { { -0.155f, -0.02f }, { 0.155f, -0.02f } }, 0.13f, horn, 0.0f, 0.16f, horn, 0.0f, -0.19f, "md421", true),
        look ("4x10-round", 1, 0.58f, 0.66f, { { -0.14f, 0.145f }, { 0.14f, 0.145f }, { -0.14f, -0.145f }, { 0.14f, -0.145f } }, 0.105f, horn, 0.0f, 0.0f, horn, 0.0f, -0.3f, "md421", true),
        look ("8x8-round", 1, 0.56f, 0.98f, { { -0.13f, 0.33f }, { 0.13f, 0.33f }, { -0.13f, 0.11f }, { 0.13f, 0.11f }, { -0.13f, -0.11f }, { 0.13f, -0.11f }, { -0.13f, -0.33f }, { 0.13f, -0.33f } }, 0.085f, horn, 0.0f, 0.0f, horn, 0.0f, -0.45f, "md421", true),
        look ("1x15-plain", 2, 0.6f, 0.66f, { { 0.0f, 0.03f } }, 0.165f, none, 0, 0, none, 0, 0, "d112", true),
        look ("2x10-plain", 2, 0.6f, 0.4f, { { -0.14f, 0.0f }, { 0.14f, 0.0f } }, 0.105f, none, 0, 0, none, 0, 0, "md421", true),
        look ("4x10-plain", 2, 0.64f, 0.64f, { { -0.15f, 0.15f }, { 0.15f, 0.15f }, { -0.15f, -0.15f }, { 0.15f, -0.15f } }, 0.105f, none, 0, 0, none, 0, 0, "md421", true),
        look ("8x10-plain", 2, 0.64f, 1.24f, { { -0.15f, 0.43f }, { 0.15f, 0.43f }, { -0.15f, 0.145f }, { 0.15f, 0.145f }, { -0.15f, -0.145f }, { 0.15f, -0.145f }, { -0.15f, -0.43f }, { 0.15f, -0.43f } }, 0.105f, none, 0, 0, none, 0, 0, "re20", true),
        look ("4x10-neo", 3, 0.59f, 0.6f, { { -0.14f, 0.16f }, { 0.14f, 0.16f }, { -0.14f, -0.1f }, { 0.14f, -0.1f } }, 0.105f, horn, 0.0f, 0.03f, horn, 0.0f, -0.265f, "md421", true),
        look ("2x10-neo", 3, 0.59f, 0.475f, { { -0.14f, -0.03f }, { 0.14f, -0.03f } }, 0.105f, horn, 0.0f, 0.16f, horn, 0.0f, -0.2f, "md421", true),
        look ("1x15-neo", 3, 0.59f, 0.65f, { { 0.0f, -0.04f } }, 0.165f, horn, 0.0f, 0.23f, none, 0, 0, "d112", true),
        look ("4x6-neo", 3, 0.4f, 0.4f, { { -0.09f, 0.07f }, { 0.09f, 0.07f }, { -0.09f, -0.11f }, { 0.09f, -0.11f } }, 0.06f, horn, 0.0f, 0.165f, none, 0, 0, "md421", true),
        look ("2x12-neo", 3, 0.72f, 0.39f, { { -0.17f, -0.01f }, { 0.17f, -0.01f } }, 0.13f, horn, 0.0f, 0.14f, none, 0, 0, "md421", true),
        look ("1x12-light", 4, 0.49f, 0.39f, { { -0.06f, -0.01f } }, 0.13f, horn, 0.17f, 0.1f, horn, 0.17f, -0.13f, "md421", true),
        look ("1x15-light", 4, 0.49f, 0.49f, { { 0.0f, -0.03f } }, 0.165f, horn, 0.17f, 0.19f, horn, -0.17f, -0.21f, "d112", true),
        look ("2x10-light", 4, 0.49f, 0.53f, { { -0.11f, 0.12f }, { 0.11f, -0.11f } }, 0.105f, horn, 0.13f, 0.17f, horn, -0.13f, -0.2f, "md421", true),
        look ("2x12-light", 4, 0.5f, 0.72f, { { 0.0f, 0.13f }, { 0.0f, -0.19f } }, 0.13f, horn, 0.0f, 0.31f, horn, 0.17f, -0.3f, "md421", true),
        look ("4x10-light", 4, 0.56f, 0.58f, { { -0.13f, 0.15f }, { 0.13f, 0.15f }, { -0.13f, -0.11f }, { 0.13f, -0.11f } }, 0.105f, horn, 0.0f, 0.02f, horn, 0.0f, -0.26f, "md421", true),
        look ("2x15-light", 4, 0.49f, 0.87f, { { 0.0f, 0.2f }, { 0.0f, -0.16f } }, 0.165f, horn, 0.0f, 0.4f, horn, 0.0f, -0.38f, "d112", true),
    };
    c.layoutGroups = { { "1x15-classic", "1x12-round" }, { "8x10-classic" }, { "4x10-classic", "2x10-round" },
                       { "6x10-classic", "2x12-round" }, { "2x15-light", "4x6-neo" }, { "8x8-round" } };
    c.micIds = { "md421", "sm57", "re20", "d112", "u87", "u47", "ribbon" };
    c.micLabels = { "MD421", "SM57", "RE20", "D112", "U87", "U47", "RIBB" };
    c.closedBackBoxes = { "2x10-classic-tall", "4x10-classic", "8x10-classic", "1x15-plain",
                          "2x10-plain", "4x10-plain", "8x10-plain" };
    c.distanceScaleCm = 30.0f;
    c.combToleranceDb = 3.0f;
    c.combToleranceHighDb = 3.0f;
    c.title = stringOrEmpty ("BASS CAB");
    c.helpText = builtInHelpText;
    return c;
}

bool contains (const std::vector<std::string>& list, const std::string& name)
{
    return std::find (list.begin(), list.end(), name) != list.end();
}

int indexIn (const std::vector<std::string>& list, const std::string& name)
{
    auto it = std::find (list.begin(), list.end(), name);
    return it == list.end() ? -1 : static_cast<int> (it - list.begin());
}
}

const PanelCatalogue& panelCatalogue()
{
    static const PanelCatalogue builtIn = buildCatalogue();
    return builtIn;
}

std::string stringOrEmpty (const char* text) { return text == nullptr ? std::string() : std::string (text); }

const PanelCatalogue& currentCatalogue() { return current != nullptr ? *current : panelCatalogue(); }

const PanelCatalogue* threadCatalogue() { return current; }

CatalogueScope::CatalogueScope (const PanelCatalogue* own) : remembered (current)
{
    if (own != nullptr)
        current = own;
    else if (current == nullptr)
        current = &panelCatalogue();
}

CatalogueScope::~CatalogueScope() { current = remembered; }

int cabinetIndex (const std::string& box)
{
    const auto& looks = currentCatalogue().looks;
    for (size_t i = 0; i < looks.size(); ++i)
        if (looks[i].name == box)
            return static_cast<int> (i);
    return -1;
}

const CabLook* lookAt (int lookIndex)
{
    const auto& looks = currentCatalogue().looks;
    if (lookIndex < 0 || static_cast<size_t> (lookIndex) >= looks.size())
        return nullptr;
    return &looks[static_cast<size_t> (lookIndex)];
}

std::string layoutLabel (int lookIndex)
{
    const auto* l = lookAt (lookIndex);
    if (l == nullptr)
        return {};
    const float r = l->driverRadius;
    const char* size = r > 0.15f ? "15" : r > 0.12f ? "12" : r > 0.095f ? "10" : r > 0.07f ? "8" : "6";
    return std::to_string (l->drivers.size()) + "x" + size;
}

int ownBack (const std::string& box)
{
    const auto& c = currentCatalogue();
    if (contains (c.closedBackBoxes, box))
        return 0;
    if (contains (c.openBackBoxes, box))
        return 2;
    if (contains (c.halfBackBoxes, box))
        return 3;
    return 1;
}

int defaultSpeakerIndex (int lookIndex)
{
    const auto* l = lookAt (lookIndex);
    if (l == nullptr)
        return -1;
    return indexIn (currentCatalogue().speakerNames, l->defaultSpeaker);
}

std::string upperAscii (std::string text)
{
    for (auto& ch : text)
        if (ch >= 'a' && ch <= 'z')
            ch = static_cast<char> (ch - 'a' + 'A');
    return text;
}

std::string micLabel (int lookIndex, const MicPlacement& placement)
{
    if (! placement.model.empty())
        return upperAscii (placement.model);
    const auto* l = lookAt (lookIndex);
    return l == nullptr ? std::string() : upperAscii (l->defaultMic);
}
}
