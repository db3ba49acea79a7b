/*
 * Joins paths as plain text to roots set by compile-time macros, so a leading slash in the
 * argument does not replace the root.
 */
#include "support/ProjectPaths.h"

namespace testing_support
{
namespace
{
std::string below (const std::string& root, const std::string& relative)
{
    return relative.empty() ? root : root + "/" + relative;
}
}

std::string sourcePath (const std::string& relative)
{
    return below (LOFTWRIGHT_SOURCE_DIR, relative);
}

std::string buildPath (const std::string& relative)
{
    return below (LOFTWRIGHT_BINARY_DIR, relative);
}
}
