/*
 * Checks the resources compiled into CabData against the files in src/data. The list of file names
 * below sets the expected count and order; from it come the identifiers, the bytes to compare and
 * the hashes. The tests walk the index, look resources up by identifier, including names that must
 * not be found, and inspect the start of the SVG mark.
 */
#include "CabData.h"
#include "support/ProjectPaths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace
{
// Position matters: entry i is compared with entry i of both CabData lists, so a resource that is
// added, removed or moved needs the same change here.
const char* const fileNames[] = {
    "cabinets.txt", "mark.svg",
    "blues-01-1x15-fliptop.toml", "blues-02-2x15-southside.toml", "blues-03-4x10-tweed.toml",
    "blues-04-1x12-tavern.toml", "blues-05-2x12-bayou.toml", "blues-06-2x10-shuffle.toml",
    "blues-07-1x15-midnight.toml", "blues-08-2x15-rambler.toml", "blues-09-1x12-porch.toml",
    "blues-10-4x10-maxwell.toml",
    "metal-03-8x10-doom.toml", "metal-04-8x10-steel.toml", "metal-09-2x10-bite.toml", "metal-13-6x10-forge.toml",
    "metal-14-2x12-torque.toml", "metal-16-1x15-sludge.toml", "metal-18-2x15-titan.toml",
    "modern-02-4x10-sheen.toml", "modern-13-4x6-neo.toml", "modern-18-1x15-extended.toml",
    "punk-01-4x10-raw.toml", "punk-03-4x10-spit.toml", "punk-07-2x10-gutter.toml", "punk-09-2x12-thrash.toml",
    "punk-14-8x10-slam.toml", "punk-16-1x15-pit.toml", "punk-17-1x12-squat.toml", "punk-18-2x15-dirt.toml",
    "punk-19-4x6-box.toml", "punk-20-8x8-rattle.toml",
    "rock-02-8x10-arena.toml", "rock-03-8x10-stack.toml", "rock-07-4x10-bark.toml", "rock-08-4x10-crunch.toml",
    "rock-09-6x10-wall.toml", "rock-12-2x12-warm.toml", "rock-14-1x15-thump.toml", "rock-15-2x10-snarl.toml",
    "rock-17-1x12-club.toml", "rock-18-2x15-heavy.toml",
};

// The identifier of a resource: its file name without hyphens, the dot as "_".
std::string identifierOf (const std::string& fileName)
{
    // For example, "blues-01-1x15-fliptop.toml" becomes "blues011x15fliptop_toml".
    std::string id;
    for (char c : fileName)
        if (c == '.')
            id += '_';
        else if (c != '-')
            id += c;
    return id;
}

std::int32_t hashOf (const std::string& id)
{
    // Unsigned arithmetic keeps the overflow defined. For "ab" the result is 31 * 97 + 98 = 3105.
    std::uint32_t h = 0; // wraps as the 32-bit signed hash does
    // Going through signed char makes bytes above 127 count as negative whether or not plain char
    // is signed.
    for (char c : id)
        h = 31u * h + static_cast<std::uint32_t> (static_cast<std::int32_t> (static_cast<signed char> (c)));
    return static_cast<std::int32_t> (h);
}

std::string fileBytes (const std::string& name)
{
    // Binary mode keeps the bytes as stored. A file that cannot be opened reads as empty, which
    // then shows as a size mismatch.
    std::ifstream in (testing_support::sourcePath ("src/data/" + name), std::ios::binary);
    return { std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>() };
}
}

TEST (Resources, IndexListsEveryFileInOrder)
{
    constexpr int count = int (std::size (fileNames));
    ASSERT_EQ (CabData::namedResourceListSize, count);
    for (int i = 0; i < count; ++i)
    {
        SCOPED_TRACE (fileNames[i]);
        EXPECT_EQ (std::string (CabData::originalFilenames[i]), fileNames[i]);
        EXPECT_EQ (std::string (CabData::namedResourceList[i]), identifierOf (fileNames[i]));

        // No real size is -1, so a lookup that leaves size untouched fails the comparison.
        int size = -1;
        const char* data = CabData::getNamedResource (CabData::namedResourceList[i], size);
        ASSERT_NE (data, nullptr);
        const std::string onDisk = fileBytes (fileNames[i]);
        ASSERT_EQ (size, int (onDisk.size()));
        EXPECT_EQ (std::string (data, size_t (size)), onDisk);
        // The terminator lies just past the counted size, so text resources can also be used as C
        // strings.
        EXPECT_EQ (data[size], '\0');
    }
}

TEST (Resources, LookupByHashOfIdentifier)
{
    // Fixed values check hashOf itself before it is used below; the negative one covers a result
    // past the signed 32-bit range.
    EXPECT_EQ (hashOf ("cabinets_txt"), 110351692);
    EXPECT_EQ (hashOf ("mark_svg"), 246793714);
    EXPECT_EQ (hashOf ("blues011x15fliptop_toml"), -1683397930);

    std::set<std::int32_t> hashes;
    for (const char* name : fileNames)
        hashes.insert (hashOf (identifierOf (name)));
    // Two identifiers with one hash would shrink the set, and a lookup by hash alone could not
    // tell them apart.
    EXPECT_EQ (hashes.size(), std::size (fileNames));

    int size = -1;
    // Compares addresses: the lookup must return the array itself, not a copy.
    EXPECT_EQ (CabData::getNamedResource ("cabinets_txt", size), CabData::cabinets_txt);
    EXPECT_EQ (size, CabData::cabinets_txtSize);
    EXPECT_EQ (CabData::getNamedResource ("mark_svg", size), CabData::mark_svg);

    // A file name in place of an identifier, an empty name and a wrong case must all miss, with
    // size set to 0.
    for (const char* missing : { "cabinets.txt", "", "mark_SVG" })
    {
        size = -1;
        EXPECT_EQ (CabData::getNamedResource (missing, size), nullptr) << missing;
        EXPECT_EQ (size, 0);
    }
    size = -1;
    EXPECT_EQ (CabData::getNamedResource (nullptr, size), nullptr);
    EXPECT_EQ (size, 0);
}

TEST (Resources, MarkIsAnSvgWithTheBackgroundFirst)
{
    const std::string mark (CabData::mark_svg, size_t (CabData::mark_svgSize));
    EXPECT_EQ (mark.rfind ("<svg", 0), 0u);
    EXPECT_NE (mark.find ("viewBox=\"0 0 1024 1024\""), std::string::npos);
    // The first ">" closes the svg tag, so the next "<" opens its first child. This relies on no
    // attribute of that tag containing ">". SVG paints in document order, so a rect placed first
    // lies behind the rest.
    const auto firstChild = mark.find ('<', mark.find ('>') + 1);
    EXPECT_EQ (mark.compare (firstChild, 5, "<rect"), 0);
    EXPECT_NE (mark.find ("#ff8a3d"), std::string::npos);
}
