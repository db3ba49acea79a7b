#include "app/FooterLayout.h"
#include "app/MainComponent.h"

#include "appkit/UserFolders.h"
#include "audio/MicAccess.h"

// What the user hears through the IR: the live input, a built-in riff or a file of
// the user's; the sample menu that chooses among them; and the choice restored from
// "sample" at start.
namespace vantor::app
{
namespace
{
constexpr int openFileId = 1000;
constexpr int inputId = 2000;
const juce::String riffPrefix = "riff:";
const juce::String inputValue = "input:";
}

void MainComponent::loadRiff (int n)
{
    if (n < 0 || n >= (int) riffs.size())
        return;
    const bool wasPlaying = playing();
    if (! engine->loadFile (riffFile (n, riffFolder), riffs[(size_t) n].title))
        return;
    settings.file->setValue (settingsKeys::sample, riffPrefix + riffs[(size_t) n].file);
    ++sampleCount;
    riffIndex = n;
    engine->setPlaying (wasPlaying);
    repaintFooter();
}

void MainComponent::loadSample (const juce::File& file)
{
    const bool wasPlaying = playing();
    if (! engine->loadFile (file))
        return;
    settings.file->setValue (settingsKeys::sample, file.getFullPathName());
    ++sampleCount;
    riffIndex = -1;
    engine->setPlaying (wasPlaying);
    repaintFooter();
}

void MainComponent::loadChosenSample (const juce::File& file)
{
    const int before = sampleCount;
    loadSample (file);
    if (sampleCount == before)
        presetDialogs.warn ("Sample not loaded", file.getFileName() + " could not be read as audio.");
}

void MainComponent::useInput (bool keepPlaying)
{
    const int request = ++sampleCount;
    std::weak_ptr<int> token = aliveToken;
    requestMicAccess ([this, token, request, keepPlaying] {
        // A later choice of source wins over an answer that comes after it.
        if (token.expired() || sampleCount != request)
            return;
        engine->switchToInput (keepPlaying);
        settings.file->setValue (settingsKeys::sample, inputValue);
        riffIndex = -1;
        repaintFooter();
    });
}

void MainComponent::openSample()
{
    chooser = std::make_unique<juce::FileChooser> ("A bass sample",
                                                   quorvane::appkit::userFolder (juce::File::userMusicDirectory),
                                                   "*.wav;*.aif;*.aiff;*.flac", true, false, this);
    juce::Component::SafePointer<MainComponent> self (this);
    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [self] (const juce::FileChooser& chosen) {
                              const auto file = chosen.getResult();
                              if (self != nullptr && file.existsAsFile())
                                  self->loadChosenSample (file);
                          });
}

void MainComponent::showSamples()
{
    juce::PopupMenu menu;
    menu.addItem (inputId, "INPUT (AUDIO INTERFACE)", true, engine->isLiveInput());
    menu.addSeparator();
    for (int n = 0; n < (int) riffs.size(); ++n)
        if (riffFile (n, riffFolder).existsAsFile())
            menu.addItem (riffs[(size_t) n].menuId, riffs[(size_t) n].title, true, riffIndex == n);
    menu.addSeparator();
    menu.addItem (openFileId, "OPEN A FILE...");

    const FooterLayout f (getWidth(), getHeight(), samplePlayer, false);
    const auto area = localAreaToGlobal (f.sourceHit);
    juce::Component::SafePointer<MainComponent> self (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withTargetScreenArea (area),
                        [self] (int id) {
                            if (self != nullptr)
                                self->sampleMenuChosen (id);
                        });
}

void MainComponent::sampleMenuChosen (int id)
{
    if (id == openFileId)
        openSample();
    else if (id == inputId)
        useInput (false);
    else if (id >= 1 && id <= (int) riffs.size())
        loadRiff (id - 1);
}

void MainComponent::restoreSample()
{
    samplePlayer = firstAvailableRiff (riffFolder) >= 0;
    if (! samplePlayer)
    {
        engine->selectLiveInput();
        return;
    }

    const auto text = settings.file->getValue (settingsKeys::sample);
    if (text == inputValue)
        useInput (false);

    int riff = firstAvailableRiff (riffFolder);
    for (int n = 0; n < (int) riffs.size(); ++n)
        if (text == riffPrefix + riffs[(size_t) n].file && riffFile (n, riffFolder).existsAsFile())
            riff = n;

    if (! text.startsWith (riffPrefix) && (text.startsWithChar ('/') || text.startsWithChar ('~')))
        if (const juce::File file (text); file.existsAsFile())
            loadSample (file);

    if (! engine->isLiveInput() && ! engine->fileSource() && text != inputValue)
        loadRiff (riff);
}
}
