#pragma once

#include "appkit/ProductIdentity.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>

// Carrying a product's settings file and user presets over from the folders of the
// names it had before. Nothing in a former product's folders is ever changed, and no
// existing file or folder of the current product is ever replaced: every copy is made
// under a temporary name and moved into place with a rename that refuses to replace.
namespace quorvane::appkit::migration
{
// Where one product name keeps its things; a default-constructed (empty) file means "none".
struct Places
{
    juce::File settingsFile;
    juce::File presetsFolder;
};

using PlacesOf = std::function<Places (const juce::String& productName)>;

// Temporary entries are named ".tm-carry-" and 8 lower-case hexadecimal digits.
inline constexpr const char* tempPrefix = ".tm-carry-";
// Inside a presets folder, says that presets were carried into it once.
inline constexpr const char* markerName = ".tm-carried";
// Folders nested deeper than this below a carried presets folder fail the carry.
inline constexpr int maxMergeDepth = 128;
// Larger files are not carried: a presets folder holds small text files, and the
// carry runs while the application starts.
inline constexpr std::int64_t maxCarriedFileBytes = 64 * 1024 * 1024;

// Runs the carry once: the settings file of the first former name that has one, and
// the presets of the former names, each only when the current product has none yet.
// Silent; a failure leaves the current place absent so the next start tries again.
void carry (const ProductIdentity& identity, const PlacesOf& places);

// Removes ".tm-carry-xxxxxxxx" entries of the folder that are more than a day old.
void sweepStaleTemps (const juce::File& folder);
// True when the folder lists an entry whose name does not begin with ".".
bool hasVisibleChild (const juce::File& folder);
// An absent sibling with a fresh temporary name.
juce::File tempSibling (const juce::File& file);
// The file itself when absent, else the first absent "stem (n).ext" for n = 2, 3, ...
juce::File uniqueSibling (const juce::File& file);
// Renames without ever replacing the target; true when moved.
bool moveExclusive (const juce::File& from, const juce::File& to);
// Copies a regular file to a target that must not exist yet (created exclusively).
bool copyNoOverwrite (const juce::File& source, const juce::File& target);
// Deletes a file or a folder with its contents; symbolic links are removed, never followed.
void deleteRecursive (const juce::File& file);
// Copies the regular files and folders of source into target, renaming on clashes.
bool mergeFolder (const juce::File& source, const juce::File& target, int depth);
// Copies source to target (which must be absent) through a temporary sibling.
void carryFile (const juce::File& target, const juce::File& source);

namespace detail
{
// The move used where the file system has no exclusive rename.
bool moveWithoutExclusiveRename (const juce::File& from, const juce::File& to);
// Called just before a finished copy is moved into place (for tests that make the
// target appear at that moment); empty by default.
void setBeforeMove (std::function<void (const juce::File& from, const juce::File& to)> hook);
}
}
