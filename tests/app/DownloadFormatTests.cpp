/*
 * Checks how a stored download format is parsed, which is strict, and how a format is worded for
 * display.
 */
#include "app/DownloadFormat.h"

#include <gtest/gtest.h>

using vantor::app::DownloadFormat;
using vantor::app::parseDownloadFormat;

TEST (DownloadFormat, StoredTextIsTakenOnlyWhenEveryPartIsAllowed)
{
    EXPECT_EQ (parseDownloadFormat ("96000 16 512"), (DownloadFormat { 96000, 16, 512 }));
    EXPECT_EQ (parseDownloadFormat ("44100 24 2048"), (DownloadFormat { 44100, 24, 2048 }));
    EXPECT_EQ (parseDownloadFormat ("48000 24 0"), (DownloadFormat { 48000, 24, 0 }));
    EXPECT_EQ (parseDownloadFormat ("48000 16 1024"), (DownloadFormat { 48000, 16, 1024 }));
    // Exactly three numbers joined by single spaces are accepted: tabs, signs, hex and outer
    // spaces all fail. The last text has a rate too large for a 32-bit int and must be refused,
    // not wrapped.
    for (const auto* bad : { "48000 24 1536", "48000 20 0", "48000 24", "22050 24 0", "", "48000 24 0 0",
                             "48000  24 0", " 48000 24 0", "48000 24 0 ", "48000\t24 0", "+48000 24 0",
                             "48000 24 -0", "48000 24 0x0", "48k 24 0", "99999999999999 24 0" })
        EXPECT_FALSE (parseDownloadFormat (bad).has_value()) << bad;
    EXPECT_EQ (DownloadFormat {}, (DownloadFormat { 48000, 24, 0 }));
}

TEST (DownloadFormat, FormatLineNamesRateBitsAndLength)
{
    // A fixed length is shown in samples, so the 85.0 ms do not appear; length 0 means the full
    // response and shows the duration instead.
    EXPECT_EQ (vantor::app::formatLine ({ 44100, 16, 512 }, 85.0), "44.1 kHz, 16 bit, 512 samples");
    EXPECT_EQ (vantor::app::formatLine ({ 48000, 24, 0 }, 84.5), "48 kHz, 24 bit, 85 ms"); // halves away from zero
    EXPECT_EQ (vantor::app::formatLine ({ 96000, 24, 0 }, 120.49), "96 kHz, 24 bit, 120 ms");
    EXPECT_EQ (vantor::app::formatLine ({ 96000, 16, 2048 }, 120.0), "96 kHz, 16 bit, 2048 samples");
}
