#include "panel/Panel.h"

#include "panel/CabinetDrawing.h"
#include "panel/UiLook.h"

#include <algorithm>

// The left area: the back tabs and the room row above the cabinet tiles.
namespace vantor
{
namespace
{
constexpr float leftWidth = 466.0f;
constexpr float tabPitch = 90.0f;
constexpr float columnGap = 0.04f; // metres between tile columns

bool hasRooms()
{
    return ! currentCatalogue().roomNames.empty();
}

float tabStripX()
{
    return (leftWidth - (float) tabStripWidth()) / 2.0f;
}

float measured (const std::string& text, float tracking)
{
    return ui::look().measure (text, 13.0f, tracking);
}

float roomRowX()
{
    const float title = measured ("ROOM", 0.08f);
    float row = title + 4.0f + 16.0f - 12.0f;
    for (int i = -1; i < (int) currentCatalogue().roomNames.size(); ++i)
        row += measured (rowLabel (i), 0.06f) + 12.0f;
    return (leftWidth - row) / 2.0f;
}
}

int backTabCount()
{
    const auto& tabs = currentCatalogue().backTabs;
    return tabs.empty() ? 3 : (int) tabs.size();
}

int backForTab (int i)
{
    if (i < 0 || i >= backTabCount())
        return -1;
    const auto& tabs = currentCatalogue().backTabs;
    return tabs.empty() ? i : tabs[(std::size_t) i];
}

int tabStripWidth()
{
    const int n = backTabCount();
    return 64 * n + 26 * (n - 1) + (currentCatalogue().extraBackTab ? 48 : 0);
}

ui::Rectangle<float> backTabRect (int i)
{
    if (i < 0 || i >= backTabCount())
        return {};
    return { tabStripX() + tabPitch * (float) i, 6.0f, 64.0f, 40.0f };
}

ui::Rectangle<float> wallTabRect()
{
    if (! currentCatalogue().extraBackTab)
        return {};
    return { tabStripX() + tabPitch * (float) backTabCount(), 6.0f, 22.0f, 40.0f };
}

std::string rowLabel (int i)
{
    const auto& labels = currentCatalogue().roomLabels;
    if (i == -1)
        return "OFF";
    return i >= 0 && i < (int) labels.size() ? labels[(std::size_t) i] : std::string();
}

ui::Rectangle<float> roomTitleRect()
{
    if (! hasRooms())
        return {};
    return { roomRowX(), 50.0f, measured ("ROOM", 0.08f) + 4.0f, 20.0f };
}

ui::Rectangle<float> roomChipRect (int i)
{
    if (! hasRooms() || i < -1 || i >= (int) currentCatalogue().roomNames.size())
        return {};
    float x = roomRowX() + measured ("ROOM", 0.08f) + 4.0f + 16.0f;
    for (int k = -1; k < i; ++k)
        x += measured (rowLabel (k), 0.06f) + 12.0f;
    return { x, 50.0f, measured (rowLabel (i), 0.06f), 20.0f };
}

ui::Rectangle<int> Panel::tileArea() const
{
    const int top = hasRooms() ? 76 : 52;
    return { 0, top, (int) leftWidth, bandTop() - 2 - top };
}

std::vector<Panel::Tile> Panel::tiles() const
{
    struct Column
    {
        std::vector<int> looks; // bottom to top
        float width = 0.0f;     // metres: the widest box
        float height = 0.0f;    // metres: the boxes stacked
    };

    std::vector<Column> columns;
    for (const auto& group : currentCatalogue().layoutGroups)
    {
        Column column;
        for (const auto& name : group)
            if (const int index = cabinetIndex (name); const auto* look = lookAt (index))
            {
                column.looks.push_back (index);
                column.width = std::max (column.width, look->width);
                column.height += look->height;
            }
        if (! column.looks.empty())
            columns.push_back (std::move (column));
    }

    float maxHeight = 0.0f, totalWidth = 0.0f;
    for (const auto& column : columns)
    {
        maxHeight = std::max (maxHeight, column.height);
        totalWidth += column.width;
    }
    totalWidth += columnGap * (float) std::max (0, (int) columns.size() - 1);
    if (! (maxHeight > 0.0f && totalWidth > 0.0f))
        return {};

    const auto area = tileArea();
    const float k = std::max (0.0f, std::min ((float) (area.h - 8) / maxHeight,
                                              (float) (area.w - 8) / totalWidth));
    float x = (float) area.x + (float) area.w / 2.0f - totalWidth * k / 2.0f;

    std::vector<Tile> result;
    for (const auto& column : columns)
    {
        float y = (float) (area.y + area.h - 2);
        for (const int index : column.looks)
        {
            const auto& box = *lookAt (index);
            result.push_back ({ index, { x + (column.width - box.width) / 2.0f * k, y - box.height * k,
                                         box.width * k, box.height * k } });
            y -= box.height * k + 2.0f;
        }
        x += (column.width + columnGap) * k;
    }
    return result;
}

ui::Rectangle<int> Panel::tileDotRect (int mic) const
{
    const auto* look = selectedLook();
    if (look == nullptr || (mic != 0 && mic != 1))
        return {};
    const auto s = laidOutSetup();
    for (const auto& tile : tiles())
        if (tile.index == selected)
            return cabinetMicDotPixels (*look, tile.area, mic == 1 ? s.micB : s.micA);
    return {};
}

ui::Point<float> tileHornPoint (const Panel::Tile& tile)
{
    const auto* look = lookAt (tile.index);
    if (look == nullptr || ! look->hasHorn || ! (look->width > 0.0f))
        return {};
    const float s = tile.area.w / look->width;
    return { tile.area.x + tile.area.w / 2.0f + look->hornX * s,
             tile.area.y + tile.area.h / 2.0f - look->hornY * s };
}

float tileHornRadius (const Panel::Tile& tile)
{
    const auto* look = lookAt (tile.index);
    if (look == nullptr || ! look->hasHorn || ! (look->width > 0.0f))
        return 0.0f;
    return std::max (7.0f, 0.06f * tile.area.w / look->width);
}
}
