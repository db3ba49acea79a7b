#include "app/MainComponent.h"

#include "app/KitConfig.h"
#include "app/RenderJob.h"
#include "appkit/EmbeddedTypeface.h"
#include "audio/SystemDeviceTypes.h"
#include "panel/Look.h"
#include "presets/CabinetSnapshot.h"
#include "presets/Places.h"

#include <mutex>

// The main component's construction, in the order its parts depend on one another,
// its layout, and its shut-down.
namespace vantor::app
{
MainComponent::MainComponent (bool isStandalone, DeviceTypes deviceTypes, juce::File riffs)
    : standalone (isStandalone),
      updateChecker (updateCheckerConfig ([this] { return settings.file.get(); })),
      versionBadge (updateChecker, versionBadgeConfig (applicationEmblem()), "Standalone"),
      history (makeHistory (*this)),
      header (*history, headerPresets(), Header::Toolbar { &updateChecker, "Standalone", true }),
      riffFolder (std::move (riffs))
{
    history->onChange = [this] { header.refresh(); };

    // Settings carried from a former product name must be in place before they are read.
    carrySettingsOnce();
    settings.open (standalone);

    engine = std::make_unique<Engine>();
    if (deviceTypes)
        deviceTypes (engine->deviceManager);
    else
        addSystemDeviceTypes (engine->deviceManager, anySocket (jackServerSockets()));
    look().font = quorvane::appkit::appFont;

    wirePanel();
    picker.onDownload = [this] { download(); };
    picker.onFormats = [this] { showFormats(); };
    picker.spectrumEnabled = true;
    readSpectrumSetting();
    picker.onFindPlace = [this] (int cabinet, Panel::Setup setup) { findPlace (stateForSetup (cabinet, setup), true); };
    picker.showDefault = false;

    addAndMakeVisible (picker);
    addAndMakeVisible (header);
    wireHeader();
    header.onFullScreen = [this] { toggleFullScreen(); };
    header.onSettings = [this] { showZoomMenu(); };
    picker.setCatalogue (&panelCatalogue());

    restoreWorkspace (settings.file->getValue (settingsKeys::workspace));
    restoreAudio();
    engine->deviceManager.addChangeListener (this);
    readDownloadFormat();
    updateFormatInfo();
    restoreSample();

    setSize (960, 530);
    setWantsKeyboardFocus (true);
    startTimerHz (30);
}

MainComponent::~MainComponent()
{
    settlePanel();

    // Running jobs stop at their next bin or candidate; posted results are dropped.
    closing.exchange (1);
    aliveToken.reset();
    engine->outputTap()->enabled = false;
    engine->inputTap()->enabled = false;
    finishJobs (pool);
    engine->deviceManager.removeChangeListener (this);

    if (const auto audio = engine->deviceManager.createStateXml())
        settings.file->setValue (settingsKeys::audio, audio->toString());
    if (const auto workspace = history->workspace().createXml())
        settings.file->setValue (settingsKeys::workspace, workspace->toString());
    settings.file->saveIfNeeded();
}

void MainComponent::settlePanel()
{
    {
        const CatalogueScope scope (picker.getCatalogue());
        picker.panel.settleWheel();
        picker.panel.endDrag();
    }
    picker.onSetup = nullptr;
    picker.onSetupPlaced = nullptr;
    picker.onPreview = nullptr;
}

void MainComponent::carrySettingsOnce()
{
    static std::once_flag carried;
    if (standalone)
        std::call_once (carried, [] { places::carry (places::settingsFolder(), places::documentsFolder()); });
}

void MainComponent::readSpectrumSetting()
{
    picker.showSpectrum (settings.file->getBoolValue (settingsKeys::spectrum, true));
}

void MainComponent::readDownloadFormat()
{
    if (const auto format = parseDownloadFormat (settings.file->getValue (settingsKeys::downloadFormat)))
        downloadFormat = *format;
}

const PanelCatalogue* MainComponent::catalogue() const
{
    return picker.getCatalogue();
}

void MainComponent::resized()
{
    header.setBounds (0, 0, getWidth(), std::min (getHeight(), Header::fullHeight));
    picker.setBounds (0, Header::fullHeight, 960, std::max (0, getHeight() - 84));
}
}
