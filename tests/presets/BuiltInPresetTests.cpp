#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// The preset files are generated from one table by a script; a hand edit of either
// side, or of the writer's layout in the script, shows up here.
TEST (BuiltInPresetFiles, MatchTheirGeneratingScript)
{
    const std::string source = LOFTWRIGHT_SOURCE_DIR;
    const std::string command = "python3 \"" + source + "/scripts/make-presets.py\" --check \"" + source + "/src/data\"";
    EXPECT_EQ (std::system (command.c_str()), 0);
}
