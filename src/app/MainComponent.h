#pragma once

#include "app/DownloadFormat.h"
#include "app/Header.h"
#include "app/IrDownload.h"
#include "app/KeyboardFocus.h"
#include "app/Riffs.h"
#include "app/Settings.h"
#include "app/ZoomRules.h"
#include "appkit/CompareHistory.h"
#include "appkit/PresetMenu.h"
#include "appkit/UpdateChecker.h"
#include "appkit/VersionBadge.h"
#include "audio/DeviceRecovery.h"
#include "audio/Engine.h"
#include "audio/FftWisdom.h"
#include "panel/CabPicker.h"
#include "panel/SpectrumAnalyser.h"
#include "presets/IrMetadata.h"
#include "presets/PresetDialogs.h"
#include "presets/PresetStore.h"
#include "synth/PairRenderer.h"
#include "synth/PlaceSearch.h"
#include "synth/State.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vantor::app
{
// Everything below the window's title bar, and the owner of the application's state:
// the settings file, the audio engine, the current State with its renders, the compare
// history, the header, the cabinet picker and the update checker with its badge.
//
// Its member functions live in several files, one concern each:
// MainComponentConstruction.cpp (construction, shut-down, layout), AudioRestore.cpp,
// OutputLoss.cpp (no audio output, and a device that stopped by itself),
// RenderHandOff.cpp (render requests and their results), Workspace.cpp (restore and
// applying a State), PlaceSearchJob.cpp, HeaderWiring.cpp, MainComponentTimer.cpp,
// SampleSources.cpp (the live input, the riffs and the user's files), FooterPaint.cpp
// and FooterClicks.cpp, MainComponentKeys.cpp (keys and dropped files),
// DeviceChange.cpp, PanelCallbacks.cpp, Zoom.cpp (zoom and full screen), Download.cpp
// (the IR download), Stills.cpp (the screenshot mode).
//
// Message thread only, except the render and place-search jobs on its one-thread
// pool, which reach it only through the closing flag, the generation and the renderer
// while it lives, and through posted messages that first check the alive token.
class MainComponent : public juce::Component,
                      public juce::FileDragAndDropTarget,
                      public juce::ChangeListener,
                      public juce::Timer,
                      public PresetHost
{
public:
    // Tests give the device manager their own device types before it looks for any,
    // so that no test opens a sound card. Without them it gets the system's
    // (audio/SystemDeviceTypes.h).
    using DeviceTypes = std::function<void (juce::AudioDeviceManager&)>;

    // standalone: the main window's component (the application's settings file, the
    // settings carried from former names once per process). Otherwise the form built
    // for pictures and tests: a temporary settings file, deleted with the component.
    // The riffs are looked for in `riffs` only (tests give a folder of their own).
    explicit MainComponent (bool standalone, DeviceTypes deviceTypes = {}, juce::File riffs = riffsFolder());
    ~MainComponent() override;

    // The settings file (null only while the constructor has not opened it yet).
    juce::PropertiesFile* settingsFile() const { return settings.file.get(); }

    // Makes the State current: shows it on the panel, renders it, refreshes the header.
    void applyState (const State& s) override;
    // Restores the compare registers and the live setting from the saved "workspace"
    // text; anything unusable gives the Default setting with empty registers, and the
    // text is kept in the settings under "workspaceUnreadable" (keepAside).
    void restoreWorkspace (const juce::String& text);

    // Queues a render of the State. A preview (a drag step) does not make it current
    // and renders short when more than the EQ changed since the previous request.
    void render (const State& s, bool preview);
    // Searches a place for the microphone the State asks to move and applies it when
    // the setting still allows. With both microphones off there is nothing to search.
    void findPlace (const State& s, bool refine);
    // Hands the engine the IR of the monitor choice and sets its bypass.
    void sendIrToEngine();
    // The panel's format line for the current State and download format.
    void updateFormatInfo();
    // The metadata of an exported IR of that State.
    WavMetadata wavMetadata (const State& s) const;

    // What the window shows and plays, for its owner and for tests.
    const State& currentState() const override { return state; }
    const synth::MixedIrs& currentIrs() const { return irs; }
    const juce::MemoryBlock& currentWav() const { return wavBytes; }
    const CabPicker& cabinetPicker() const { return picker; }
    const Header& headerBar() const { return header; }
    const quorvane::appkit::CompareHistory& compareHistory() const { return *history; }
    const quorvane::appkit::VersionBadge& badge() const { return versionBadge; }
    const Engine& audioEngine() const { return *engine; }
    Engine& audioEngine() { return *engine; }
    // A render or place-search job is queued or running.
    bool busy() const { return pool.getNumJobs() > 0; }

    // The content size the window's display leaves for it ({0, 0} while unknown), and
    // the window sized for a zoom factor and kept on its display.
    ContentArea windowBoundsOnDisplay() const;
    void applyZoom (double factor);
    // The settings button's zoom menu and its answer; in full screen the answer leaves
    // full screen and waits (`pendingZoom`) for the timer to apply it.
    void showZoomMenu();
    void zoomChosen (int id);
    void toggleFullScreen();
    double zoomWaiting() const { return pendingZoom; }

    // The download format menu, the format stored and shown, and the save dialog.
    void showFormats();
    juce::PopupMenu formatsMenu(); // as showFormats shows it: the full length worked out now
    void saveDownloadFormat();
    void download();
    const DownloadFormat& currentDownloadFormat() const { return downloadFormat; }
    // Tests answer the download's dialogs themselves.
    void useDownloadDialogs (std::shared_ptr<DownloadDialogs> dialogs);
    // Tests tell when a stopped audio device is back.
    void useDeviceLookout (std::unique_ptr<DeviceRecovery::Lookout> lookout);

    // The screenshot mode: writes the panel, window, cabinet and microphone pictures
    // into the folder and returns the number of files that could not be written.
    static int writeStills (const juce::File& folder);

    // The sound source. Loading keeps the play state of the source before it; a riff
    // or file the engine refuses changes nothing. loadSample is silent about a refusal,
    // loadChosenSample (a file the user opened or dropped) says so in an alert.
    void loadRiff (int n);
    void loadSample (const juce::File& file);
    void loadChosenSample (const juce::File& file);
    // Switches to the live input once the microphone question is answered, unless
    // another source was chosen meanwhile.
    void useInput (bool keepPlaying);
    void openSample();
    // The sample menu's answer: 1000 open a file, 2000 the live input, 1 to 6 a riff.
    void sampleMenuChosen (int id);
    // The menu a popup press on the panel's lower band opens: EQ, SPECTRUM, RESET EQ.
    juce::PopupMenu eqMenu();

    // What the footer shows, for tests.
    bool hasSamplePlayer() const { return samplePlayer; }
    int loadedRiff() const { return riffIndex; }
    bool leavesOutA() const { return aOff; }
    bool leavesOutB() const { return bOff; }
    float meterLevel (int channel) const { return meterLevels[(size_t) channel]; }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void resized() override;
    void timerCallback() override;

private:
    struct RenderResult;
    struct PlaceProgress;
    struct PlaceResult;

    // PresetHost.
    const PanelCatalogue* catalogue() const override;
    quorvane::appkit::presetmenu::Step& presetStep() override { return presetStepValue; }
    juce::String& presetName() override { return presetNameValue; }
    std::string& presetBaseline() override { return baseline; }
    void refreshHeader() override;

    // Construction steps.
    Header::Presets headerPresets();
    void carrySettingsOnce();
    void readSpectrumSetting();
    void wireHeader();
    void restoreAudio();
    void openAudioDevice (const juce::XmlElement* saved);
    void readDownloadFormat();
    void startFftWisdom();
    void wirePanel();
    void restoreSample();

    // The panel's reports.
    void finalChange (int cabinet, const Panel::Setup& setup, bool searchPlace);

    // The footer.
    bool playing() const;
    void switchPlaying();
    // Says once why nothing can be heard and where to choose an output.
    void tellNoOutput();
    // The tick's watch on the audio device: one that stopped by itself is shown as no
    // output until it is opened again.
    void followOutput();
    void repaintFooter();
    void showSamples();
    void showInputs (juce::Rectangle<int> box);
    void selectInputChannel (int channel);
    void clickMonitor (int pill);

    // The tick's live spectrum: the taps and analysers run only while it is shown.
    void followSpectrum();

    // Shut-down: the user's last step on the panel becomes current, then no hook of
    // the panel reaches this component any more.
    void settlePanel();

    // Results on the message thread.
    void showRender (RenderResult& result);
    void markFoundPlace (float x, float y, double score);
    void endPlaceSearch (const State& searched, const synth::PlaceSearchOutcome& outcome);

    bool windowIsFullScreen() const;
    // The screenshot mode's picture of this component showing a State's render.
    juce::Image stillOf (const State& s, synth::PairRenderer& shared);

    const bool standalone;
    Settings settings;
    quorvane::appkit::UpdateChecker updateChecker;
    quorvane::appkit::VersionBadge versionBadge;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<DeviceRecovery> deviceRecovery;
    std::unique_ptr<FftWisdom> fftWisdom;
    CabPicker picker;
    State state;
    juce::MemoryBlock wavBytes;
    std::vector<float> referenceCurve;
    bool aOff = false;
    bool bOff = false;
    synth::MixedIrs irs;
    std::atomic<std::uint8_t> closing { 0 };
    juce::ThreadPool pool { 1 };
    synth::PairRenderer renderer;
    std::atomic<std::int32_t> generation { 0 };
    std::int32_t shownGeneration = 0;
    std::shared_ptr<int> aliveToken = std::make_shared<int> (0);
    std::unique_ptr<juce::FileChooser> chooser;
    quorvane::appkit::presetmenu::Step presetStepValue;
    juce::String presetNameValue;
    std::string baseline;
    DesktopPresetDialogs presetDialogs { this };
    PresetStore presets { *this, presetDialogs };
    std::unique_ptr<quorvane::appkit::CompareHistory> history;
    Header header;
    int riffIndex = -1;
    int sampleCount = 0;
    bool samplePlayer = false;
    State previewState;
    SpectrumAnalyser outputAnalyser { spectrumDisplayGrid() };
    SpectrumAnalyser inputAnalyser { spectrumDisplayGrid() };
    bool spectraShown = false;
    std::vector<float> outputSpectrum;
    std::vector<float> inputSpectrum;
    std::array<float, 64> meterLevels {};
    DownloadFormat downloadFormat;
    double pendingZoom = 0.0;
    std::array<std::int32_t, 2> zoomSeenSize {};
    double zoomSeenAt = 0.0;
    std::shared_ptr<DownloadDialogs> downloadDialogs = std::make_shared<DesktopDownloadDialogs> (chooser, this);
    juce::File riffFolder;
    // The live input's device at the previous device change: only a device that
    // newly appears takes the source over from a riff or a file.
    juce::String seenInputDevice;
    // Why the last device opened here left no output (empty when there was no device
    // to open), and whether the user was told that nothing can be heard.
    juce::String outputError;
    bool toldNoOutput = false;
    KeyboardFocusKeeper focusKeeper { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComponent)
};
}
