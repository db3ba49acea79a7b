/*
 * Offers the download formats and starts a download of the present state. The format picked in the
 * menu is kept in a member and in the settings, and the next download reads that member.
 */
#include "app/MainComponent.h"

#include "app/RenderJob.h"
#include "synth/CabForMic.h"
#include "synth/Description.h"

// The panel's DOWNLOAD IR button and the format arrow beside it.
namespace vantor::app
{
void MainComponent::showFormats()
{
    formatsMenu().showMenuAsync (juce::PopupMenu::Options().withMousePosition());
}

juce::PopupMenu MainComponent::formatsMenu()
{
    // Named, so that it lasts until the function returns and covers the calls below; an unnamed
    // one would end on this line.
    const CatalogueScope scope (picker.getCatalogue());
    const auto cab = synth::cabForMic (synth::loadDefinitions(), state.box, synth::pairFromState (state).a, renderRate);
    // The menu answers later, when the component may be gone; the SafePointer is null then and the
    // choice is dropped.
    const auto choose = [self = SafePointer<MainComponent> (this)] (const DownloadFormat& chosen) {
        if (self == nullptr)
            return;
        self->downloadFormat = chosen;
        self->saveDownloadFormat();
    };
    return formatMenu (downloadFormat, cab.lengthMs, choose);
}

void MainComponent::saveDownloadFormat()
{
    settings.file->setValue (settingsKeys::downloadFormat, downloadFormatText (downloadFormat));
    updateFormatInfo();
}

void MainComponent::download()
{
    // Empty bytes stop the download before a name is made or a dialog opens. The bytes are only
    // this gate: the job is handed the state and the format instead.
    if (wavBytes.isEmpty())
        return;
    const CatalogueScope scope (picker.getCatalogue());
    const auto name = downloadFileName (describeState (state), downloadFormat);
    runDownload (downloadDialogs, downloadFolder().getChildFile (name + ".wav"), { state, downloadFormat, wavMetadata (state) });
}

void MainComponent::useDownloadDialogs (std::shared_ptr<DownloadDialogs> dialogs)
{
    downloadDialogs = std::move (dialogs);
}
}
