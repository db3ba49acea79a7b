// Every kind of SVG the application writes must open in the tools people use: it
// parses with a standard XML parser (Python's) and renders with librsvg.
#include "panel/CabinetDrawing.h"
#include "panel/MicIcons.h"
#include "panel/Palette.h"
#include "panel/SvgGraphics.h"

#include "panel/MicModels.h"
#include "panel/SvgNumber.h"
#include "support/ProjectPaths.h"

#include "panel/ImageProbe.h"

#include <gtest/gtest.h>

#include <numbers>

namespace
{
using namespace testing_support;
namespace ui = vantor::ui;


// A microphone picture as the screenshot mode writes it: recoloured, with a size.
std::string asScreenshotWritesIt (std::string svg)
{
    for (auto at = svg.find ("#000000"); at != std::string::npos; at = svg.find ("#000000", at))
        svg.replace (at, 7, "#6f6b86");
    const std::string viewBox = "viewBox=\"0 0 36 96\"";
    svg.replace (svg.find (viewBox), viewBox.size(), "width=\"36\" height=\"96\" " + viewBox);
    return svg + "\n";
}

// A cabinet-sized drawing that uses every operation of the SVG back end.
std::string cabinetDocument()
{
    ui::SvgGraphics g (480, 300);
    g.setColour (vantor::palette::nearBlack);
    g.fillRect ({ 0, 0, 480, 300 });
    g.setGradient ({ vantor::palette::nearBlack, 240, 150, vantor::palette::darkest, 330, 150, true });
    g.fillEllipse ({ 150, 60, 180, 180 });
    g.setGradient ({ vantor::palette::orange, 0, 0, 0x1fff8a3d, 0, 300, false });
    g.fillRoundedRect ({ 10, 10, 60, 280 }, 4);
    g.saveState();
    g.clip ({ 400, 0, 40, 40 });
    g.setColour (vantor::palette::orange);
    g.fillRect ({ 0, 0, 480, 300 }); // only the clip's 40 x 40 square shows
    g.restoreState();
    g.setColour (vantor::palette::violet12);
    g.drawRoundedRect ({ 100, 20, 280, 260 }, 6, 1.5f);
    g.drawLine (100, 150, 380, 150, 1);
    g.setColour (0xcc9778ff);
    g.drawEllipse ({ 150, 60, 180, 180 }, 1.2f);
    ui::Path path;
    path.moveTo (110, 280);
    path.lineTo (160, 250);
    path.addArc (240, 150, 40, 40, 0, 2 * std::numbers::pi_v<float>);
    path.addArc (240, 150, 20, 12, -1, 9);
    path.segments.push_back ({ ui::PathSegment::arc, 240, 150, 60, 30, 0.5f, 0, 1.5f, false });
    g.setColour (vantor::palette::lilac);
    g.strokePath (path, { 3, ui::Stroke::curved, ui::Stroke::rounded });
    g.clip ({ 0, 0, 480, 290 }); // left open: closed by the document
    g.drawText ("4x10", 24, 9, { 20, 20, 100, 30 }, 0.06f);
    g.drawIcon ("md421", vantor::palette::orange, { 220, 100, 36, 96 }, 0.3f, 238, 190);
    g.setColour (vantor::palette::text);
    g.fillRect ({ 440, 260, 30, 30 });
    return g.document();
}

juce::File write (const juce::File& folder, const juce::String& name, const std::string& text)
{
    const auto file = folder.getChildFile (name);
    EXPECT_TRUE (file.replaceWithData (text.data(), text.size()));
    return file;
}

std::pair<int, juce::String> run (const juce::StringArray& arguments)
{
    juce::ChildProcess process;
    if (! process.start (arguments))
        return { -1, "could not start " + arguments[0] };
    const auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);
    return { (int) process.getExitCode(), output };
}

TEST (SvgEcosystem, EverySvgWeWriteParsesAndRenders)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const juce::TemporaryFile scratch;
    const auto folder = scratch.getFile();
    ASSERT_TRUE (folder.createDirectory());

    std::vector<std::pair<juce::File, juce::Rectangle<int>>> documents; // file, expected size of the picture
    for (const char* model : testing_support::micModels)
    {
        documents.push_back ({ write (folder, juce::String ("mic-") + model + ".svg", asScreenshotWritesIt (vantor::iconSvg (model))), { 36, 96 } });
        documents.push_back ({ write (folder, juce::String (model) + "-solid.svg", vantor::iconSvg (std::string (model) + "-solid")), { 36, 96 } });
    }
    const auto cabinet = write (folder, "box.svg", cabinetDocument());
    documents.push_back ({ cabinet, { 480, 300 } });

    juce::StringArray check { "python3", juce::String (testing_support::sourcePath ("tests/panel/svg_check.py")) };
    for (const auto& [file, size] : documents)
        check.add (file.getFullPathName());
    const auto [parsed, report] = run (check);
    EXPECT_EQ (parsed, 0) << report;

    for (const auto& [file, size] : documents)
    {
        const auto png = file.withFileExtension ("png");
        const auto [rendered, message] = run ({ "rsvg-convert", "--output", png.getFullPathName(), file.getFullPathName() });
        ASSERT_EQ (rendered, 0) << file.getFileName() << ": " << message;
        const auto image = juce::ImageFileFormat::loadFrom (png);
        ASSERT_TRUE (image.isValid()) << file.getFileName();
        EXPECT_EQ (image.getBounds(), size) << file.getFileName();
        EXPECT_FALSE (inkBounds (image, 40).isEmpty()) << file.getFileName();
        if (file == cabinet)
        {
            // The clip let through only its square; the rectangle drawn after the
            // still-open clip is there.
            EXPECT_EQ (image.getPixelAt (420, 20), juce::Colour (vantor::palette::orange));
            EXPECT_NE (image.getPixelAt (390, 20), juce::Colour (vantor::palette::orange));
            EXPECT_EQ (image.getPixelAt (455, 275), juce::Colour (vantor::palette::text));
            EXPECT_TRUE (writePng (image, screenshotFile ("svg-box.png")));
        }
    }
    folder.deleteRecursively();
}

// Every cabinet picture as the screenshot mode writes it: 420 px per metre with a
// 4 px margin, through the same drawing as the panel's tiles.
TEST (SvgEcosystem, EveryCabinetOfTheLayoutGroupsParsesAndRendersAtItsSize)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const juce::TemporaryFile scratch;
    const auto folder = scratch.getFile();
    ASSERT_TRUE (folder.createDirectory());

    std::vector<std::pair<juce::File, juce::Rectangle<int>>> documents;
    for (const auto& group : vantor::panelCatalogue().layoutGroups)
        for (const auto& box : group)
        {
            const auto* look = vantor::lookAt (vantor::cabinetIndex (box));
            ASSERT_NE (look, nullptr) << box;
            const float w = look->width * 420.0f, h = look->height * 420.0f;
            ui::SvgGraphics svg (w + 8.0f, h + 8.0f);
            vantor::drawCabinet (svg, *look, {}, false, false, false, { 4.0f, 4.0f, w, h });
            const auto text = svg.document();
            const auto width = ui::formatNumber (w + 8.0f), height = ui::formatNumber (h + 8.0f);
            EXPECT_NE (text.find ("width=\"" + width + "\" height=\"" + height + "\" viewBox=\"0 0 " + width + " " + height + "\""),
                       std::string::npos) << box;
            documents.push_back ({ write (folder, "box-" + box + ".svg", text),
                                   { (int) std::ceil (w + 8.0f), (int) std::ceil (h + 8.0f) } });
        }
    EXPECT_EQ (documents.size(), 10u);

    juce::StringArray check { "python3", juce::String (testing_support::sourcePath ("tests/panel/svg_check.py")) };
    for (const auto& [file, size] : documents)
        check.add (file.getFullPathName());
    const auto [parsed, report] = run (check);
    EXPECT_EQ (parsed, 0) << report;

    for (const auto& [file, size] : documents)
    {
        const auto png = file.withFileExtension ("png");
        const auto [rendered, message] = run ({ "rsvg-convert", "--output", png.getFullPathName(), file.getFullPathName() });
        ASSERT_EQ (rendered, 0) << file.getFileName() << ": " << message;
        const auto image = juce::ImageFileFormat::loadFrom (png);
        ASSERT_TRUE (image.isValid()) << file.getFileName();
        EXPECT_EQ (image.getBounds(), size) << file.getFileName();
        // The body fills the picture but for the margin.
        const auto ink = inkBounds (image, 40);
        EXPECT_LE (std::abs (ink.getX() - 4), 1) << file.getFileName();
        EXPECT_LE (std::abs (ink.getRight() - (size.getWidth() - 4)), 1) << file.getFileName();
    }
    EXPECT_TRUE (juce::File (documents.front().first.withFileExtension ("png")).copyFileTo (screenshotFile ("svg-box-1x15-classic.png")));
    folder.deleteRecursively();
}
}
