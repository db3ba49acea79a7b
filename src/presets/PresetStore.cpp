/*
 * Builds the preset menu's contents and carries out its choices: load, save, delete and revert,
 * all against a host that owns the current state, step, name and baseline text. Each menu input
 * remembers the user list it showed, and a later choice of a user preset is resolved by its index
 * in that list. A preset text must pass parseAndValidate before the host sees it; select then
 * records the baseline that later decides whether the setting counts as modified. Saving and
 * deleting mark the listing stale, so the next menu input lists the folder again.
 */
#include "presets/PresetStore.h"

#include "appkit/Migration.h"
#include "presets/Identity.h"
#include "presets/Places.h"
#include "presets/PresetFiles.h"
#include "presets/PresetText.h"
#include "presets/Trash.h"
#include "synth/Description.h"
#include "toml/Parser.h"
#include "toml/Writer.h"

#include "CabData.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantor::app
{
namespace
{
namespace fs = std::filesystem;
namespace toml = quorvane::toml;
using quorvane::appkit::presetmenu::Input;
using quorvane::appkit::presetmenu::Step;

const char* const menuTitle = "Bass Presets";
constexpr std::size_t maxFileNameBytes = 255;
const char* const defaultLabel = "Default Bass Preset";

juce::String utf8 (const std::string& s)
{
    return juce::String::fromUTF8 (s.data(), (int) s.size());
}

juce::String quotedName (const juce::String& name)
{
    return "\"" + name + "\"";
}

// Writes the whole file under a hidden temporary name and renames it over the target,
// so a save that is interrupted never leaves a half-written preset in the menu.
bool writeReplacing (const juce::File& file, const std::string& bytes)
{
    const auto temp = quorvane::appkit::migration::tempSibling (file);
    const std::string tempPath = temp.getFullPathName().toStdString();
    // O_EXCL makes the open fail when the temporary name already exists, so a file made by someone
    // else is neither overwritten here nor unlinked below.
    const int fd = ::open (tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    bool ok = true;
    std::size_t done = 0;
    while (ok && done < bytes.size())
    {
        // A write may take fewer bytes than asked: if 4 of 10 are taken, the next round starts at
        // offset 4 with 6 left.
        const auto n = ::write (fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A result of zero counts as failure too; otherwise the loop could spin without progress.
        ok = n > 0;
        if (ok)
            done += std::size_t (n);
    }
    // The data is flushed before the rename, so the final name does not come to stand for bytes
    // that never reached the disk. The calls stand left of && so that they run, and the descriptor
    // is closed, even after a failed write.
    ok = ::fsync (fd) == 0 && ok;
    ok = ::close (fd) == 0 && ok;
    ok = ok && ::rename (tempPath.c_str(), file.getFullPathName().toRawUTF8()) == 0;
    if (! ok)
        ::unlink (tempPath.c_str());
    return ok;
}
}

const std::vector<PresetInfo>& builtInPresets()
{
    // The order made here is what a step of kind 2 indexes, so the list must not change while the
    // program runs.
    static const std::vector<PresetInfo> list = [] {
        std::vector<PresetInfo> presets;
        for (int i = 0; i < CabData::namedResourceListSize; ++i)
        {
            const juce::String file (CabData::originalFilenames[i]);
            if (! file.endsWithIgnoreCase (".toml"))
                continue;
            int size = 0;
            const char* data = CabData::getNamedResource (CabData::namedResourceList[i], size);
            // The whole resource file name, extension included, is the fallback name for a text
            // without one.
            presets.push_back (presetInfo (juce::String::fromUTF8 (data, size), file));
        }
        // Byte order of the UTF-8 texts: std::string compares its chars as unsigned.
        std::sort (presets.begin(), presets.end(), [] (const PresetInfo& a, const PresetInfo& b) {
            const auto sa = a.style.toStdString(), sb = b.style.toStdString();
            if (sa != sb)
                return sa < sb;
            return a.name.toStdString() < b.name.toStdString();
        });
        return presets;
    }();
    return list;
}

juce::File userPresetsFolder()
{
    return places::forName (places::settingsFolder(), places::documentsFolder(), utf8 (std::string (productIdentity.product)))
        .presetsFolder;
}

std::vector<UserPreset> listUserPresets (const juce::File& folder)
{
    std::vector<UserPreset> presets;
    if (folder.getFullPathName().isEmpty())
        return presets;

    // The error_code overloads keep a missing or unreadable folder from throwing: the list is then
    // empty, or holds what was found before the error.
    std::error_code ec;
    fs::directory_iterator it (fs::path (folder.getFullPathName().toStdString()), ec);
    for (; ! ec && it != fs::directory_iterator(); it.increment (ec))
    {
        const auto& path = it->path();
        if (! presetfiles::listableName (path.filename().string()))
            continue;
        std::error_code statError;
        // symlink_status does not follow links, so a link to a regular file is passed over as
        // well.
        const auto status = fs::symlink_status (path, statError);
        if (statError || ! fs::is_regular_file (status))
            continue;
        const auto size = fs::file_size (path, statError);
        if (statError || size > std::uintmax_t (maxUserPresetBytes))
            continue;

        std::string bytes;
        struct stat opened {};
        if (presetfiles::read (AT_FDCWD, path.c_str(), bytes, opened) == presetfiles::ReadOutcome::skip)
            continue;
        const juce::File file (utf8 (path.string()));
        const auto text = presetfiles::textOf (bytes);
        presets.push_back ({ presetInfo (text, file.getFileNameWithoutExtension()).name, text, file });
    }

    std::sort (presets.begin(), presets.end(), [] (const UserPreset& a, const UserPreset& b) {
        // Natural order puts "Bass 2" before "Bass 10". Presets whose names compare equal come in
        // no particular order.
        return a.name.compareNatural (b.name, false) < 0;
    });
    return presets;
}

PresetInfo presetInfo (const juce::String& text, const juce::String& fallbackName)
{
    // Starts from the fallback; a field is replaced only when the parsed text holds a string for
    // it, so a line such as name = 5 keeps the fallback name.
    PresetInfo info { {}, fallbackName, text };
    const auto parsed = toml::parse (text.toStdString(), 0);
    if (! parsed)
        return info;
    const auto& root = parsed.document();
    if (const auto* e = root.find ("name"); e != nullptr && e->value.stringIf() != nullptr)
        info.name = utf8 (e->value.asString());
    if (const auto* e = root.find ("style"); e != nullptr && e->value.stringIf() != nullptr)
        info.style = utf8 (e->value.asString());
    return info;
}

// Answers from the current catalogue, so callers open a CatalogueScope for the host's catalogue
// first.
bool micModelKnown (const MicPlacement& placement)
{
    if (placement.model.empty())
        return true;
    const auto& ids = currentCatalogue().micIds;
    return std::find (ids.begin(), ids.end(), placement.model) != ids.end();
}

std::optional<State> parseAndValidate (const std::string& text)
{
    auto state = stateFromToml (text.data(), text.size());
    // The parse result is tested first because the other checks dereference it. One unknown box or
    // microphone rejects the whole text.
    if (! state || cabinetIndex (state->box) < 0 || ! micModelKnown (state->micA) || ! micModelKnown (state->micB))
        return std::nullopt;
    return state;
}

// Both references are kept, so the host and the dialogs must outlive the store.
PresetStore::PresetStore (PresetHost& h, PresetDialogs& d) : host (h), dialogs (d) {}

PresetStore::~PresetStore() = default;

// On failure the host is left untouched. On success only the state changes: step, name and
// baseline stay as they were, so a caller that switches presets must call select afterwards.
bool PresetStore::loadPresetText (const juce::String& text)
{
    const CatalogueScope scope (host.catalogue());
    const auto state = parseAndValidate (text.toStdString());
    if (! state)
        return false;
    host.applyState (*state);
    return true;
}

Input PresetStore::presetMenuInput()
{
    folderChanged = false;
    return inputFor (library.list (userPresetsFolder()));
}

Input PresetStore::presetMenuInputAsListed()
{
    const auto folder = userPresetsFolder();
    // Without a listing of this very folder there is nothing to reuse, so the call turns into a
    // full one.
    if (folderChanged || ! library.listed (folder))
        return presetMenuInput();
    return inputFor (library.latest());
}

Input PresetStore::inputFor (std::shared_ptr<const std::vector<UserPresetLibrary::Preset>> users)
{
    const CatalogueScope scope (host.catalogue());
    Input in;
    const auto& builtIns = builtInPresets();
    for (std::size_t i = 0; i < builtIns.size(); ++i)
    {
        // The list is sorted by style, so a new heading starts wherever the style differs from the
        // one before: Blues, Blues, Rock gives two headings and the group numbers 0, 0, 1.
        if (i == 0 || builtIns[i].style != builtIns[i - 1].style)
            in.styles.push_back (builtIns[i].style.toUpperCase().toStdString());
        in.builtIns.push_back ({ std::int32_t (in.styles.size()) - 1, builtIns[i].name.toStdString() });
    }
    in.userNames.reserve (users->size());
    for (const auto& user : *users)
        in.userNames.push_back (user.name.toStdString());
    // Kept so that chooseUserPreset can resolve an index against exactly the names this menu
    // shows.
    shownUserPresets = std::move (users);

    in.current = host.presetStep();
    in.title = menuTitle;
    in.defaultLabel = defaultLabel;
    const int kind = in.current.kind;
    in.currentName = kind == 0 ? in.title : kind == 1 ? in.defaultLabel : host.presetName().toStdString();
    // Compares texts, not numbers, so a change that rounding removes does not count: a blend of
    // 0.5001 is written with three places, the same as 0.5.
    in.modified = kind != 0 && stateToToml (host.currentState()) != host.presetBaseline();
    return in;
}

// Kind 1 is the default setting, kind 2 a built-in preset and kind 3 a user preset, the last two
// by index. Another kind or an index out of range changes nothing but still refreshes the header.
void PresetStore::choosePreset (const Step& step)
{
    const CatalogueScope scope (host.catalogue());
    const auto& builtIns = builtInPresets();
    if (step.kind == 1)
    {
        host.applyState (defaultState());
        select ({ 1, -1 }, "Default");
    }
    else if (step.kind == 2 && step.index >= 0 && std::size_t (step.index) < builtIns.size())
    {
        const auto& preset = builtIns[std::size_t (step.index)];
        // The selection moves only when the text was applied; otherwise the previous preset stays
        // selected.
        if (loadPresetText (preset.text))
            select (step, preset.name);
    }
    else if (step.kind == 3 && step.index >= 0)
        chooseUserPreset (std::size_t (step.index));
    host.refreshHeader();
}

void PresetStore::chooseUserPreset (std::size_t index)
{
    // The index counts in the menu the user chose from, which may show the folder as
    // it was: the preset is the one shown there while its file still bears the name
    // shown, else the one of that name (the n-th of equal names) in the folder now.
    const auto shownList = shownUserPresets != nullptr ? shownUserPresets : library.list (userPresetsFolder());
    const auto& shown = *shownList;
    if (index >= shown.size())
        return;
    const auto name = shown[index].name;
    // The file is read afresh, since it may have been edited, renamed or removed after it was
    // listed.
    auto reading = library.readNow (shown[index]);
    if (! reading.has_value() || reading->name != name)
    {
        // Counts the equal names before the chosen one. For A, B, B and index 2 this is 1, so the
        // search below passes the first B and takes the second.
        auto nth = std::count_if (shown.begin(), shown.begin() + std::ptrdiff_t (index),
                                  [&name] (const auto& p) { return p.name == name; });
        reading.reset();
        const auto listedNow = library.list (userPresetsFolder());
        for (const auto& user : *listedNow)
            if (user.name == name && nth-- == 0)
            {
                reading = library.readNow (user);
                break;
            }
        // The file can change again between the listing and this read, so the name is checked once
        // more; without a match the choice is dropped silently.
        if (! reading.has_value() || reading->name != name)
            return;
    }

    if (loadPresetText (reading->text))
        select ({ 3, -1 }, name);
    else
        dialogs.warn ("Preset not loaded", quotedName (name) + " is not a bass cabinet this version reads.");
}

// Must run after the new state is in the host, because the baseline is taken from the current
// state. Using that text rather than the file's keeps different formatting or unknown keys from
// showing as a modification.
void PresetStore::select (const Step& step, const juce::String& name)
{
    host.presetStep() = step;
    host.presetName() = name;
    host.presetBaseline() = stateToToml (host.currentState());
}

std::string PresetStore::savedText (const juce::String& name, const State& state)
{
    const std::string body = stateToToml (state);
    if (body.empty())
        return {};
    toml::Table doc;
    // The name has to come before the body: the body ends inside a table such as [mic.b], and a
    // key placed after it would belong to that table.
    doc.insert ("name", toml::Value::makeString (name.toStdString()));
    const std::string lf = toml::toText (doc) + body;
    std::string crlf;
    // Leaves room for one added CR per 16 bytes, only to save reallocations; the string still
    // grows if there are more lines.
    crlf.reserve (lf.size() + lf.size() / 16);
    for (char c : lf)
    {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    return crlf;
}

juce::File PresetStore::fileFor (const juce::File& folder, const juce::String& name)
{
    // A leading dot would hide the file from the listing (and ".." is no file name);
    // blanks and dots are trimmed in turn, so that ". .x" cannot become ".x".
    auto stem = juce::File::createLegalFileName (name);
    // Runs until a pass changes nothing. It must end, since each pass can only shorten the stem.
    for (juce::String before; stem != before;)
    {
        before = stem;
        stem = stem.trim().trimCharactersAtStart (".");
    }

    // A file name holds at most 255 bytes: cut at a character boundary, leaving room
    // for the extension.
    auto bytes = stem.toStdString();
    // The 5 bytes are ".toml", which leaves 250 for the stem.
    if (bytes.size() > maxFileNameBytes - 5)
    {
        std::size_t cut = maxFileNameBytes - 5;
        // Bytes of the form 10xxxxxx continue a character. If a two-byte character occupies bytes
        // 249 and 250, the cut moves back from 250 to 249 and the whole character goes.
        while (cut > 0 && (static_cast<unsigned char> (bytes[cut]) & 0xC0) == 0x80)
            --cut;
        bytes.resize (cut);
        stem = utf8 (bytes).trimEnd();
    }
    // A name made only of dots and blanks has nothing left after the trimming.
    if (stem.isEmpty())
        stem = "Preset";

    // Joined as one literal component: getChildFile would take a leading "~" for a
    // home folder and put the file outside the presets folder.
    return juce::File (juce::File::addTrailingSeparator (folder.getFullPathName()) + stem + ".toml");
}

void PresetStore::savePreset()
{
    const CatalogueScope scope (host.catalogue());
    const int kind = host.presetStep().kind;
    // A selected preset offers its own name; otherwise a description of the setting is suggested.
    const auto initial = (kind == 2 || kind == 3) ? host.presetName() : utf8 (describeState (host.currentState()));
    juce::WeakReference<PresetStore> self (this);
    // The answer may arrive after the store is gone, so the callback holds a weak reference and
    // then does nothing.
    dialogs.askPresetName (initial, [self] (int result, const juce::String& typed) {
        if (auto* store = self.get())
            store->saveAs (result, typed);
    });
}

void PresetStore::saveAs (int result, const juce::String& typed)
{
    const auto name = typed.trim();
    if (result != 1 || name.isEmpty())
        return;

    // The scope opened in savePreset may have ended by the time the dialog answers. The state is
    // also read now, not when the dialog opened.
    const CatalogueScope scope (host.catalogue());
    const std::string text = savedText (name, host.currentState());
    if (text.empty())
    {
        dialogs.warn ("Preset not saved",
                      "This setting holds a value that a preset cannot keep, so " + quotedName (name) + " was not saved.");
        return;
    }
    const auto folder = userPresetsFolder();
    // If the folder cannot be made, the write below fails and its warning covers that case.
    folder.createDirectory();
    const auto file = fileFor (folder, name);
    if (! writeReplacing (file, text))
    {
        dialogs.warn ("Preset not saved", quotedName (name) + " could not be written to " + file.getFullPathName() + ".");
        return;
    }
    folderChanged = true;
    select ({ 3, -1 }, name);
    host.refreshHeader();
}

// The selection holds a name and no index, so every listed preset of that name is moved, and one
// failure does not stop the rest.
void PresetStore::deleteUserPreset()
{
    if (host.presetStep().kind != 3)
        return;
    const auto name = host.presetName();
    bool allMoved = true;
    const auto users = library.list (userPresetsFolder());
    for (const auto& user : *users)
        if (user.name == name && ! moveToTrash (user.file))
            allMoved = false;
    // Set even after a failure, since some of the files may have been moved.
    folderChanged = true;
    // Kind 0 means no preset is selected; the state itself stays as it is. This also happens when
    // no file of that name was found.
    if (allMoved)
        host.presetStep().kind = 0;
    else
        dialogs.warn ("Preset not deleted", quotedName (name) + " could not be moved to the Trash.");
    host.refreshHeader();
}

// Reapplies the baseline that select recorded. Step, name and baseline stay, so the same preset is
// still selected. With kind 0 there is no preset to go back to.
void PresetStore::revertPreset()
{
    if (host.presetStep().kind == 0)
        return;
    loadPresetText (utf8 (host.presetBaseline()));
    host.refreshHeader();
}

void PresetStore::showPresetsFolder()
{
    const auto folder = userPresetsFolder();
    // Created first so that there is a folder to show even before anything was saved.
    folder.createDirectory();
    if (! dialogs.revealFolder (folder))
        dialogs.warn ("Folder not shown", "The presets folder is " + folder.getFullPathName() + ".");
}
}
