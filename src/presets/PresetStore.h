#pragma once

#include "appkit/PresetMenu.h"
#include "presets/PresetDialogs.h"
#include "presets/UserPresetLibrary.h"
#include "synth/Catalogue.h"
#include "synth/State.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <string>
#include <vector>

namespace vantor::app
{
// One built-in preset.
struct PresetInfo
{
    juce::String style; // the style group, such as "Blues"; empty when the text has none
    juce::String name;  // the display name
    juce::String text;  // the whole preset text
};

// One preset file of the user's presets folder.
struct UserPreset
{
    juce::String name;
    juce::String text;
    juce::File file;
};

// Larger files are not listed: no preset comes near it, and the TOML reader refuses
// longer texts anyway.
inline constexpr juce::int64 maxUserPresetBytes = 1048576;

// The built-in presets in menu order (style, then name, byte-wise), built once.
const std::vector<PresetInfo>& builtInPresets();

// Documents/Tallowmere/Loftwright/Presets/Bass, computed again on every call.
juce::File userPresetsFolder();

// The regular "*.toml" files directly in the folder (no symbolic links, hidden files,
// special files or files over maxUserPresetBytes), sorted by name in natural order
// without regard to case. A file that cannot be read lists with empty text. Reads
// every file; the preset store keeps its listing in a UserPresetLibrary instead.
std::vector<UserPreset> listUserPresets (const juce::File& folder);

// The `name` and `style` strings of a preset text; the fallback name and no style
// when the text does not parse or holds no such string.
PresetInfo presetInfo (const juce::String& text, const juce::String& fallbackName);

// The setting a preset text describes, when its box and microphone models are known
// to the current catalogue.
std::optional<State> parseAndValidate (const std::string& text);

// True for the box's own microphone (an empty model) and the catalogue's models.
bool micModelKnown (const MicPlacement& placement);

// The main window's side of the preset operations: the current setting, the preset
// selection it keeps, and its header.
class PresetHost
{
public:
    virtual ~PresetHost() = default;

    virtual const State& currentState() const = 0;
    // Makes the State current (renders it, refreshes the header); does not fail.
    virtual void applyState (const State& state) = 0;
    // The catalogue that the window's lookups answer from.
    virtual const PanelCatalogue* catalogue() const = 0;

    virtual quorvane::appkit::presetmenu::Step& presetStep() = 0;
    virtual juce::String& presetName() = 0;
    virtual std::string& presetBaseline() = 0;

    virtual void refreshHeader() = 0;
};

// The preset operations the header's preset menu calls. Message thread only.
class PresetStore
{
public:
    PresetStore (PresetHost& host, PresetDialogs& dialogs);
    ~PresetStore();

    // Applies the text's setting when it is valid; true when it did.
    bool loadPresetText (const juce::String& text);

    // What the preset menu offers, the presets folder listed again.
    quorvane::appkit::presetmenu::Input presetMenuInput();
    // The same with the user presets as last listed: the folder is listed only the
    // first time, when it moved, and after this store saved or deleted a preset. An
    // edit changes nothing a listing shows, so the header's refreshes use this.
    quorvane::appkit::presetmenu::Input presetMenuInputAsListed();
    void choosePreset (const quorvane::appkit::presetmenu::Step& step);
    void savePreset();
    void deleteUserPreset();
    void revertPreset();
    void showPresetsFolder();

    // The text written for a preset saved under `name`: its name line, then the
    // setting's preset text, lines ending in CR LF. Empty when the setting has no text.
    static std::string savedText (const juce::String& name, const State& state);

    // The file a preset saved under `name` goes to: directly inside `folder`, under a
    // legal name that does not start with a dot and, with ".toml", fits 255 bytes.
    static juce::File fileFor (const juce::File& folder, const juce::String& name);

private:
    quorvane::appkit::presetmenu::Input inputFor (std::shared_ptr<const std::vector<UserPresetLibrary::Preset>> users);
    void chooseUserPreset (std::size_t index);
    // The preset the current setting came from.
    void select (const quorvane::appkit::presetmenu::Step& step, const juce::String& name);
    void saveAs (int result, const juce::String& typed);

    PresetHost& host;
    PresetDialogs& dialogs;
    UserPresetLibrary library;
    // This store saved or deleted a preset since the latest listing.
    bool folderChanged = false;
    // The user presets of the latest menu input: a step from a menu shown before the
    // folder changed still names the preset the user saw.
    std::shared_ptr<const std::vector<UserPresetLibrary::Preset>> shownUserPresets;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PresetStore)
};
}
