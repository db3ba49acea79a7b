#pragma once

#include "app/DownloadFormat.h"
#include "presets/WavWriter.h"
#include "synth/State.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

// Saving the current IR as a WAV file of the chosen format: its name, the format
// menu, the render at the file's rate, the cut to the chosen length, and the dialog
// sequence that ends in a file written whole or not at all.
namespace vantor::app
{
// The file name, without extension, for a setting's description: every " · " folded
// to one blank, then, unless the format is the default one, its rate, width and cut
// length (" 44k 16bit 1024"), made legal as a file name.
juce::String downloadFileName (const std::string& description, const DownloadFormat& format);

// The "downloadFormat" setting's text: rate, bits and length, each separated by one
// blank ("48000 24 0"), as parseDownloadFormat reads it.
juce::String downloadFormatText (const DownloadFormat& format);

// ~/Downloads when it is a folder, else the documents folder when it is one, else the
// home folder.
juce::File downloadFolder();

// The format menu: "RATE", "BITS" and "LENGTH" sections, the current choices ticked.
// fullMs is the full IR's length in milliseconds; the lengths show their duration at
// the current rate. Each item hands `choose` the format with its one field changed.
juce::PopupMenu formatMenu (const DownloadFormat& current, double fullMs,
                            const std::function<void (const DownloadFormat&)>& choose);

// Keeps the first `length` samples and fades the last quarter of them out with a
// half cosine, ending on 0. A length of 0, or one not below the size, keeps all.
void cutAndFade (std::vector<float>& samples, int length);

// What the save dialog's answer needs, taken when the dialog opens: later changes of
// the setting or the format do not reach a download under way.
struct DownloadRequest
{
    State state;
    DownloadFormat format;
    WavMetadata metadata;
};

// The mix of both microphones rendered anew at the file's rate (16384 points up to
// 48 kHz, 32768 above), cut to its length and written as WAV bytes; or why not.
std::variant<std::vector<std::uint8_t>, juce::String> downloadBytes (const DownloadRequest& request);

// Writes the bytes to a new file beside the target and renames it over the target,
// so the target is either replaced whole or left as it was. Empty on success, else
// the reason; no temporary file is left behind either way.
juce::String replaceFileWith (const juce::File& target, const std::vector<std::uint8_t>& bytes);

// The windows a download opens, behind a seam so tests answer them.
class DownloadDialogs
{
public:
    virtual ~DownloadDialogs() = default;

    // The save dialog, starting at `initial`; `done` gets the chosen file, or the
    // empty File when cancelled.
    virtual void chooseTarget (const juce::File& initial, std::function<void (const juce::File&)> done) = 0;
    // Whether an existing file may be replaced.
    virtual void confirmReplace (const juce::File& existing, std::function<void (bool replace)> done) = 0;
    // The file could not be saved, and why.
    virtual void showNotSaved (const juce::String& reason) = 0;
};

// The framework's dialogs: the save dialog held in `chooser` (which it replaces)
// and alert windows over `owner`.
class DesktopDownloadDialogs : public DownloadDialogs
{
public:
    DesktopDownloadDialogs (std::unique_ptr<juce::FileChooser>& chooser, juce::Component* owner);

    void chooseTarget (const juce::File& initial, std::function<void (const juce::File&)> done) override;
    void confirmReplace (const juce::File& existing, std::function<void (bool replace)> done) override;
    void showNotSaved (const juce::String& reason) override;

private:
    std::unique_ptr<juce::FileChooser>& chooser;
    juce::Component::SafePointer<juce::Component> owner;
};

// The whole download: the save dialog at `initial`; the answer becomes a ".wav" name
// first, so any question about replacing a file is asked about the file that will be
// written; then the render and the write, with an alert when they fail. Answers that
// come after the dialogs are gone do nothing.
void runDownload (const std::shared_ptr<DownloadDialogs>& dialogs, const juce::File& initial, DownloadRequest request);
}
