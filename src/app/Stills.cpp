#include "app/MainComponent.h"

#include "app/Stills.h"
#include "appkit/EmbeddedTypeface.h"
#include "panel/Look.h"
#include "panel/MicIcons.h"
#include "panel/Palette.h"

// The screenshot mode: a fixed set of pictures of the panel, the window, every
// cabinet and every microphone, painted off screen before any message loop runs.
namespace vantor::app
{
namespace
{
// Writes the files of one run and counts those that could not be written. Every
// file is deleted first, so a run replaces what an earlier one left.
class StillWriter
{
public:
    explicit StillWriter (const juce::File& folder) : folder (folder) {}

    void png (const juce::File& file, const juce::Image& image)
    {
        file.deleteFile();
        juce::FileOutputStream out (file, 16384);
        if (image.isNull() || ! out.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, out) || ! flushed (out))
            ++failures;
    }

    void png (const juce::String& name, const juce::Image& image) { png (folder.getChildFile (name), image); }

    void text (const juce::File& file, const std::string& content)
    {
        file.deleteFile();
        juce::FileOutputStream out (file, 16384);
        if (content.empty() || ! out.openedOk() || ! out.write (content.data(), content.size()) || ! flushed (out))
            ++failures;
    }

    void fail() { ++failures; }

    // The buffer's last bytes reach the file here, where a failure can still be counted.
    static bool flushed (juce::FileOutputStream& out)
    {
        out.flush();
        return out.getStatus().wasOk();
    }

    const juce::File folder;
    int failures = 0;
};

juce::Image panelPicture (CabPicker& picker)
{
    juce::Image image (juce::Image::ARGB, 1920, 892, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (2.0f));
    g.fillAll (juce::Colour (palette::nearBlack));
    picker.paintEntireComponent (g, true);
    return image;
}

// The six pictures of the cabinet panel.
void writePanelStills (StillWriter& writer, const synth::Definitions& definitions, synth::PairRenderer& renderer)
{
    CabPicker picker;
    picker.setCatalogue (&panelCatalogue());
    picker.showDefault = false;
    // Their buttons are drawn while the hooks are set.
    picker.onFindPlace = [] (int, Panel::Setup) {};
    picker.onDownload = [] {};
    picker.setSize (960, 446);

    const auto shot = [&] (const State& s, const juce::String& name) {
        if (stills::showRender (picker, renderer, definitions, s))
            writer.png (name, panelPicture (picker));
        else
            writer.fail();
    };

    const auto sample = defaultState();
    shot (sample, "panel-default@2x.png");
    shot (stills::combState(), "panel-comb@2x.png");
    shot (stills::oneMicState(), "panel-one-mic@2x.png");

    try
    {
        const auto found = stills::markPlacesFound (picker, definitions, sample);
        auto placed = sample;
        placed.micB.x = found.x;
        placed.micB.y = found.y;
        placed.micB.distance = found.distance;
        placed.shift = found.shift;
        shot (placed, "panel-find@2x.png");
    }
    catch (...)
    {
        writer.fail();
    }

    synth::MixedIrs eq;
    if (stills::showRender (picker, renderer, definitions, stills::eqState(), &eq))
    {
        auto [output, input] = stills::noiseSpectra (eq.mix);
        picker.spectrumEnabled = true;
        picker.setSpectra (std::move (output), std::move (input));
        writer.png ("panel-eq@2x.png", panelPicture (picker));
    }
    else
    {
        writer.fail();
    }
    // The spectrum of the EQ picture is still shown.
    shot (stills::flatEqState(), "panel-eq-flat@2x.png");
    picker.setSpectra ({}, {});
    picker.spectrumEnabled = false;
}

void writeBoxStills (StillWriter& writer, const juce::File& boxes)
{
    for (const auto& box : stills::boxStills())
    {
        writer.png (boxes.getChildFile (box.baseName + ".png"), stills::boxPicture (box.look));
        writer.text (boxes.getChildFile (box.baseName + ".svg"), stills::boxSvg (box.look));
    }
}

void writeMicStills (StillWriter& writer, const juce::File& mics)
{
    const auto colour = stills::hexColour (palette::dimmerText);
    for (const auto& id : currentCatalogue().micIds)
    {
        const char* svg = iconSvg (id);
        if (svg == nullptr)
            writer.fail();
        else
            writer.text (mics.getChildFile ("mic-" + id + ".svg"), stills::micSvgFile (svg, colour));
    }
}
}

juce::Image MainComponent::stillOf (const State& s, synth::PairRenderer& shared)
{
    synth::MixedIrs rendered;
    if (! stills::showRender (picker, shared, synth::loadDefinitions(), s, &rendered))
        return {};
    // The footer draws its pills from the parts of the current IRs; the State and the
    // levels stay as they are.
    irs.mix = std::move (rendered.mix);
    irs.a = std::move (rendered.a);
    irs.b = std::move (rendered.b);
    return createComponentSnapshot (getLocalBounds(), true, 4.0f);
}

int MainComponent::writeStills (const juce::File& folder)
{
    if (! folder.createDirectory())
        return 1;
    StillWriter writer (folder);

    look().font = quorvane::appkit::appFont;
    const auto& definitions = synth::loadDefinitions();
    const CatalogueScope scope (&panelCatalogue());
    synth::PairRenderer renderer;

    writePanelStills (writer, definitions, renderer);

    {
        MainComponent main (false);
        main.setSize (960, 530);
        writer.png ("window-default@4x.png", main.stillOf (defaultState(), renderer));
        writer.png ("window-comb@4x.png", main.stillOf (stills::combState(), renderer));

        const auto shots = juce::SystemStats::getEnvironmentVariable ("VANTOR_SHOTS", {});
        if (shots.isNotEmpty())
        {
            // That folder is not made: a missing one counts both pictures as failed.
            const auto second = stills::folderNamed (shots, juce::File::getCurrentWorkingDirectory());
            main.applyState (defaultState());
            writer.png (second.getChildFile ("after-editor.png"), main.createComponentSnapshot (main.getLocalBounds(), true, 1.0f));
            main.versionBadge.showAbout();
            writer.png (second.getChildFile ("after-about.png"), main.createComponentSnapshot (main.getLocalBounds(), true, 1.0f));
        }
    }

    const auto boxes = folder.getChildFile ("boxes");
    if (! boxes.createDirectory())
        return writer.failures + 1;
    writeBoxStills (writer, boxes);

    const auto mics = folder.getChildFile ("mics");
    if (! mics.createDirectory())
        return writer.failures + 1;
    writeMicStills (writer, mics);
    return writer.failures;
}
}
