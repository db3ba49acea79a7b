#pragma once

#include "synth/State.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vantor
{
// How one cabinet box looks on the panel. Geometry in metres from the baffle
// centre, y up; it matches the box's section of the cabinet definitions.
struct CabLook
{
    std::string name;
    std::int32_t family = 0; // 0 classic, 1 round, 2 plain, 3 neo, 4 light
    float width = 0.0f;
    float height = 0.0f;
    std::vector<std::pair<float, float>> drivers; // the first is the one microphones refer to
    float driverRadius = 0.0f;
    bool hasHorn = false;
    float hornX = 0.0f;
    float hornY = 0.0f;
    bool hasPort = false;
    float portX = 0.0f;
    float portY = 0.0f;
    std::string defaultMic;
    bool hornOnByDefault = true;
    std::string defaultSpeaker;
};

struct PanelCatalogue
{
    std::vector<CabLook> looks;
    std::vector<std::vector<std::string>> layoutGroups;
    std::vector<std::string> micIds;
    std::vector<std::string> micLabels;
    std::vector<std::string> closedBackBoxes;
    std::vector<std::string> openBackBoxes;
    std::vector<std::string> speakerNames;
    std::vector<std::string> speakerLabels;
    std::vector<std::string> halfBackBoxes;
    std::vector<std::int32_t> backTabs;
    bool extraBackTab = false;
    std::string coneName;
    float distanceScaleCm = 30.0f;
    std::vector<std::string> roomNames;
    std::vector<std::string> roomLabels;
    float combToleranceDb = 3.0f;
    float combToleranceHighDb = 3.0f;
    std::string title;
    const char* helpText = nullptr;
    bool extraRow = false;
};

// The built-in catalogue, built once on first use from any thread.
const PanelCatalogue& panelCatalogue();

std::string stringOrEmpty (const char* text);

// The catalogue current on the calling thread, or the built-in one.
const PanelCatalogue& currentCatalogue();

// Points the calling thread's current catalogue at `own` (or keeps the current
// one, or the built-in one, when `own` is null) until the scope ends.
class CatalogueScope
{
public:
    explicit CatalogueScope (const PanelCatalogue* own);
    ~CatalogueScope();

    CatalogueScope (const CatalogueScope&) = delete;
    CatalogueScope& operator= (const CatalogueScope&) = delete;

private:
    const PanelCatalogue* remembered;
};

// The catalogue the calling thread points at, null when none was set.
const PanelCatalogue* threadCatalogue();

// Lookups in the current catalogue. Functions taking a look index answer -1 or the
// empty string for an index that names no look.
int cabinetIndex (const std::string& box);
const CabLook* lookAt (int lookIndex);
std::string layoutLabel (int lookIndex);
int ownBack (const std::string& box);
int defaultSpeakerIndex (int lookIndex);
std::string micLabel (int lookIndex, const MicPlacement& placement);
std::string upperAscii (std::string text);
}
