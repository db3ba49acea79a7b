#pragma once

#include <juce_core/juce_core.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <sys/stat.h>

namespace vantor::app
{
// The user presets folder as last listed, kept between listings. Listing again looks
// at every entry's status (one stat each) and reads and parses only the files that are
// new or changed since, so the size of the library costs stats, not reads; the result
// is the one listUserPresets gives, without the texts. Message thread only.
//
// A file counts as unchanged when its inode, size, modification and change times are
// those seen when it was read. A file changed within the timestamps' resolution of
// that read (a second or two on some file systems) could look unchanged, so a file
// whose newest timestamp was not yet settleTime old when it was read is read again at
// every listing until it is.
class UserPresetLibrary
{
public:
    struct Preset
    {
        juce::String name; // the display name
        juce::File file;
        std::string path; // the file's path as the folder holds it: it need not be UTF-8

        bool operator== (const Preset&) const = default;
    };

    // The display name of a preset text read from a file with that name without its
    // extension (presetInfo's name).
    using NameReader = std::function<juce::String (const juce::String& text, const juce::String& fileStem)>;
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    static constexpr std::chrono::seconds settleTime { 2 };

    // The reader and the clock are seams for tests.
    explicit UserPresetLibrary (NameReader nameReader = {}, Clock clock = {});

    // Lists the folder again: the presets of listUserPresets(folder), in its order.
    std::shared_ptr<const std::vector<Preset>> list (const juce::File& folder);

    // The presets of the latest listing (empty before the first); a listing that finds
    // them all unchanged keeps the same list.
    std::shared_ptr<const std::vector<Preset>> latest() const { return sorted; }
    // Whether the latest listing was of this folder.
    bool listed (const juce::File& folder) const;

    struct Reading
    {
        juce::String name; // the display name the text gives the file
        juce::String text; // empty when the file cannot be read
    };

    // The file as a listing would read it now; nothing when it is no preset file any
    // more (gone, a link, a special file, too large).
    std::optional<Reading> readNow (const Preset& preset) const;

private:
    struct Status
    {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified {};
        timespec changed {};

        bool operator== (const Status& o) const;
    };
    static Status statusOf (const struct stat& st);

    struct Kept
    {
        Status status;
        Preset preset;
        bool settled = false;
    };

    NameReader nameOf;
    Clock now;
    bool anyListing = false;
    juce::String folderPath;
    std::unordered_map<std::string, Kept> kept; // by file name
    std::vector<Preset> inFolderOrder;
    std::shared_ptr<const std::vector<Preset>> sorted = std::make_shared<const std::vector<Preset>>();
};
}
