// panel_shot FOLDER [SCENE...]: paints the cabinet panel as the application shows it
// (960 x 446, no button row) into FOLDER/SCENE.png at twice the size, through the
// screen back end with the application's typeface, and FOLDER/SCENE.svg through the
// SVG back end. Without scenes it paints them all; `panel_shot --list` names them.
#include "panel/CabPickerDrawing.h"
#include "panel/Look.h"
#include "panel/Panel.h"
#include "panel/SvgGraphics.h"
#include "panel/UiLook.h"

#include "appkit/EmbeddedTypeface.h"

#include <functional>
#include <iostream>
#include <map>

namespace
{
using vantor::Panel;

// The panel's copy of a State, as the application hands one to the panel.
Panel::Setup setupFor (const vantor::State& s)
{
    const auto mic = [&s] (const vantor::MicPlacement& m)
    {
        return Panel::MicSetup { (float) m.x, (float) m.y, (float) m.distance, s.horn, m.model, (float) m.angle,
                                 (float) s.hornDb };
    };
    Panel::Setup setup;
    setup.micA = mic (s.micA);
    setup.micB = mic (s.micB);
    setup.blend = (float) s.blend;
    setup.align = s.align;
    setup.invert = s.invert;
    setup.micAOn = s.micA.on;
    setup.micBOn = s.micB.on;
    setup.back = s.back;
    setup.shift = (float) s.shift;
    setup.wall = s.wall;
    setup.eq = s.eq;
    return setup;
}

// The panel showing a State, as the application holds it.
Panel panelFor (const vantor::State& s)
{
    Panel panel;
    panel.height = 446;
    panel.showDefault = false;
    panel.onFindPlace = [] (int, Panel::Setup) {};
    panel.onDownload = [] {};
    panel.onFormats = [] {};
    panel.selected = vantor::cabinetIndex (s.box);
    panel.setup = setupFor (s);
    panel.focusMic = 1;
    return panel;
}

vantor::State defaultWith (const std::function<void (vantor::State&)>& change)
{
    auto s = vantor::defaultState();
    change (s);
    return s;
}

const std::map<std::string, std::function<Panel()>>& scenes()
{
    static const std::map<std::string, std::function<Panel()>> all {
        { "default", [] { return panelFor (vantor::defaultState()); } },
        { "1x15", [] { return panelFor (defaultWith ([] (auto& s) { s.box = "1x15-classic"; s.back = -1; })); } },
        { "8x10", [] { return panelFor (defaultWith ([] (auto& s) { s.box = "8x10-classic"; s.micB.on = false; })); } },
        { "none", []
          {
              auto panel = panelFor (vantor::defaultState());
              panel.selected = -1;
              panel.hover = { vantor::Spot::tile, -1, vantor::cabinetIndex ("8x10-classic") };
              return panel;
          } },
        { "hover-tile", []
          {
              auto panel = panelFor (vantor::defaultState());
              panel.hover = { vantor::Spot::tile, -1, vantor::cabinetIndex ("2x12-round") };
              return panel;
          } },
        { "hover-tab", []
          {
              auto panel = panelFor (vantor::defaultState());
              panel.hover = { vantor::Spot::backTab, -1, 2 };
              panel.tabHover = 1.0f;
              return panel;
          } },
        { "hover-row", []
          {
              auto panel = panelFor (vantor::defaultState());
              panel.hover = { vantor::Spot::modelRow, 1, 4 };
              panel.rowHover = 1.0f;
              return panel;
          } },
        { "help", []
          {
              auto panel = panelFor (vantor::defaultState());
              panel.helpSpot = 0;
              panel.helpPinned = true;
              return panel;
          } },
        { "marks", []
          {
              auto panel = panelFor (vantor::defaultState());
              panel.marksAlpha = 1.0f;
              panel.marksHold = true;
              for (int i = 0; i < 24; ++i)
                  panel.marks.push_back ({ -1.1f + 0.1f * (float) i, 0.3f * (float) (i % 5 - 2), -3.0f * (float) i });
              return panel;
          } },
        { "buttons", []
          {
              auto panel = panelFor (vantor::defaultState());
              panel.height = 472;
              panel.showDefault = true;
              panel.confirmPending = true;
              panel.onClose = [] {};
              return panel;
          } },
    };
    return all;
}

bool writeShot (const juce::File& folder, const std::string& name, const Panel& panel)
{
    vantor::CabPickerDrawing::useHostLook();
    juce::Image image (juce::Image::ARGB, panel.width * 2, panel.height * 2, true);
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (2.0f));
        g.fillAll (vantor::look().nearBlack);
        vantor::CabPickerDrawing::Drawn drawn (g);
        panel.paint (drawn);
    }
    const auto png = folder.getChildFile (name + ".png");
    png.deleteFile();
    juce::FileOutputStream out (png);
    const bool pngWritten = out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);

    vantor::ui::SvgGraphics svg ((float) panel.width, (float) panel.height);
    panel.paint (svg);
    const auto document = svg.document();
    const bool svgWritten = folder.getChildFile (name + ".svg").replaceWithData (document.data(), document.size());
    return pngWritten && svgWritten;
}
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI gui;
    if (argc < 2)
    {
        std::cerr << "usage: panel_shot FOLDER [SCENE...] | --list\n";
        return 2;
    }
    if (std::string (argv[1]) == "--list")
    {
        for (const auto& [name, make] : scenes())
            std::cout << name << "\n";
        return 0;
    }

    vantor::look().font = quorvane::appkit::appFont;
    const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    if (! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }
    std::vector<std::string> names;
    for (int i = 2; i < argc; ++i)
        names.emplace_back (argv[i]);
    if (names.empty())
        for (const auto& [name, make] : scenes())
            names.push_back (name);

    int failures = 0;
    for (const auto& name : names)
    {
        const auto scene = scenes().find (name);
        if (scene == scenes().end())
        {
            std::cerr << "no scene " << name << "\n";
            ++failures;
        }
        else if (! writeShot (folder, name, scene->second()))
        {
            std::cerr << "cannot write " << name << "\n";
            ++failures;
        }
    }
    return failures;
}
