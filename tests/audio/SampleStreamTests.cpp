// The stream the framework's readers read a sample through: a head made in memory,
// then ranges of the file, read across their seams from any position.

#include "audio/SampleStream.h"
#include "support/AllocationCounter.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using vantor::app::ReadOnlyFile;
using vantor::app::SampleLayout;
using vantor::app::SampleStream;

namespace
{
struct Fixture
{
    Fixture()
    {
        for (int i = 0; i < 5000; ++i)
            bytes += (char) (i * 7 % 251);
        testing_support::writeFile (home.root() / "sample", bytes);
        file = std::make_shared<const ReadOnlyFile> ((home.root() / "sample").c_str());
        // Out of order, one empty, one up to the end of the file.
        layout.head = "HEAD1234";
        layout.ranges = { { 100, 900 }, { 0, 10 }, { 3000, 0 }, { 4000, 1000 } };
        expected = layout.head;
        for (const auto& r : layout.ranges)
            expected += bytes.substr (r.offset, r.length);
    }

    testing_support::TempHome home;
    std::string bytes;
    std::shared_ptr<const ReadOnlyFile> file;
    SampleLayout layout;
    std::string expected;
};
}

TEST (SampleStream, ReadsTheHeadAndTheRangesInOrderFromAnyPosition)
{
    Fixture f;
    SampleStream stream (f.file, f.layout);
    ASSERT_EQ (stream.getTotalLength(), (juce::int64) f.expected.size());

    struct Read
    {
        juce::int64 from;
        int count;
    };
    // Within the head, across each seam, backwards, past the end.
    const Read reads[] = { { 0, 4 }, { 4, 10 }, { 900, 30 }, { 907, 5 }, { 0, 1918 }, { 1910, 50 }, { 1500, 2000 }, { 1917, 1 } };
    for (const auto& r : reads)
    {
        SCOPED_TRACE (std::to_string (r.from) + " +" + std::to_string (r.count));
        ASSERT_TRUE (stream.setPosition (r.from));
        std::string got ((std::size_t) r.count, '\0');
        const int n = stream.read (got.data(), r.count);
        EXPECT_EQ (got.substr (0, (std::size_t) n), f.expected.substr ((std::size_t) r.from, (std::size_t) r.count));
        EXPECT_EQ (stream.getPosition(), r.from + n);
    }
    EXPECT_TRUE (stream.isExhausted());

    // Skipping moves the position without reading; past the end it stops there.
    stream.setPosition (2);
    stream.skipNextBytes (905);
    char c = 0;
    ASSERT_EQ (stream.read (&c, 1), 1);
    EXPECT_EQ (c, f.expected[907]);
    stream.skipNextBytes (1 << 30);
    EXPECT_TRUE (stream.isExhausted());
    EXPECT_EQ (stream.read (&c, 1), 0);
}

TEST (SampleStream, AReadOnTheAudioThreadAllocatesNothing)
{
    if (! testing_support::AllocationCounter::available())
        GTEST_SKIP() << "the sanitizer owns the allocator";
    Fixture f;
    SampleStream stream (f.file, f.layout);
    char block[700];
    testing_support::AllocationCounter counter;
    for (juce::int64 at = 0; at < stream.getTotalLength(); at += 300)
    {
        stream.setPosition (at);
        stream.read (block, (int) sizeof block);
    }
    EXPECT_EQ (counter.count(), 0);
}
