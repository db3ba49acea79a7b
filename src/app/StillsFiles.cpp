/*
 * Resolves folder names, draws cabinets and finishes SVG text. boxStills supplies look numbers
 * with file names, and boxPicture and boxSvg each draw one such look. Both take their layout from
 * cabinetArea and make the same drawCabinet call, so the PNG and the SVG differ in scale but not
 * in content. A look number that lookAt does not know gives an empty result.
 */
#include "app/Stills.h"

#include "panel/CabinetDrawing.h"
#include "panel/SvgGraphics.h"
#include "synth/Catalogue.h"

#include <cmath>
#include <cstdio>

// The screenshot mode's files: where they go, the cabinet pictures with their names,
// and the microphone icons as files.
namespace vantor::app::stills
{
// With the working folder "/work", "shots" becomes "/work/shots", "~" becomes "/work/~", and
// "/tmp/shots" stays as it is.
juce::File folderNamed (const juce::String& name, const juce::File& workingFolder)
{
    if (name.startsWithChar ('/'))
        return juce::File (name);
    // Joined as one literal path: getChildFile would take a leading "~" for a home
    // folder, and "~name" for another user's.
    return juce::File (juce::File::addTrailingSeparator (workingFolder.getFullPathName()) + name);
}

juce::File outputFolder (const juce::StringArray& arguments, const juce::File& workingFolder)
{
    const auto given = arguments[arguments.indexOf ("--stills") + 1]; // past the end: empty
    return folderNamed (given.isEmpty() || given.startsWith ("--") ? juce::String ("stills") : given, workingFolder);
}

std::vector<BoxStill> boxStills()
{
    const auto& catalogue = currentCatalogue();
    std::vector<BoxStill> stills;
    for (const auto& group : catalogue.layoutGroups)
        for (const auto& box : group)
        {
            const int look = cabinetIndex (box);
            if (look < 0)
                continue;
            const auto label = layoutLabel (look);
            // The count runs over all looks, this box's own among them, so 1 means the label is
            // unique and 2 or more that another box shares it.
            int sharing = 0;
            for (int other = 0; other < int (catalogue.looks.size()); ++other)
                sharing += layoutLabel (other) == label ? 1 : 0;
            stills.push_back ({ look, "box-" + (sharing >= 2 ? box : label) });
        }
    return stills;
}

namespace
{
constexpr float pixelsPerMetre = 420.0f;
constexpr float margin = 4.0f;

// A cabinet 0.5 m wide and 0.6 m high gives 210 x 252 at (4, 4). With the margins the SVG is 218 x
// 260 and the PNG, at twice that, 436 x 520.
ui::Rectangle<float> cabinetArea (const CabLook& look)
{
    return { margin, margin, look.width * pixelsPerMetre, look.height * pixelsPerMetre };
}
}

juce::Image boxPicture (int look)
{
    const auto* cab = lookAt (look);
    if (cab == nullptr)
        return {};
    const auto area = cabinetArea (*cab);
    juce::Image image (juce::Image::ARGB, int (std::round ((area.w + 2 * margin) * 2)),
                       int (std::round ((area.h + 2 * margin) * 2)), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (2.0f));
    CabPicker::useHostLook();
    CabPicker::Drawn drawn (g);
    drawCabinet (drawn, *cab, PanelSetup {}, false, false, false, area);
    return image;
}

std::string boxSvg (int look)
{
    const auto* cab = lookAt (look);
    if (cab == nullptr)
        return {};
    const auto area = cabinetArea (*cab);
    CabPicker::useHostLook();
    ui::SvgGraphics svg (area.w + 2 * margin, area.h + 2 * margin);
    drawCabinet (svg, *cab, PanelSetup {}, false, false, false, area);
    return svg.document();
}

std::string micSvgFile (std::string svg, const std::string& colour)
{
    const auto replaceAll = [&svg] (const std::string& from, const std::string& to) {
        // The search resumes behind the inserted text. The second replacement contains its own
        // search text, so starting again at `at` would find it for ever.
        for (auto at = svg.find (from); at != std::string::npos; at = svg.find (from, at + to.size()))
            svg.replace (at, from.size(), to);
    };
    replaceAll ("#000000", colour);
    replaceAll ("viewBox=\"0 0 36 96\"", "width=\"36\" height=\"96\" viewBox=\"0 0 36 96\"");
    return svg + "\n";
}

std::string hexColour (std::uint32_t argb)
{
    char text[8];
    // The mask drops alpha: 0xff6f6b86 gives "#6f6b86", seven characters that fill the buffer with
    // the closing zero. Eight digits would be cut short.
    std::snprintf (text, sizeof text, "#%06x", unsigned (argb & 0xffffffu));
    return text;
}
}
