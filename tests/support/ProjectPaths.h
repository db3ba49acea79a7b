#pragma once

// Where the tests find the project's own files and put the pictures they paint. The
// paths are compiled into one small file of the test support library only, so that the
// tests themselves compile the same in every checkout and a compiler cache serves them
// across clones.

#include <string>

namespace testing_support
{
// A path below the source tree ("" gives the tree itself).
std::string sourcePath (const std::string& relative);

// A path below the build tree ("" gives the tree itself).
std::string buildPath (const std::string& relative);
}
