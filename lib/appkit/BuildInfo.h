#pragma once

#include <string_view>

namespace quorvane::appkit
{
// What the build knows of the source it was made from (the build writes it; see
// cmake/WriteBuildInfo.cmake).
struct BuildInfo
{
    // The abbreviated commit ("70de5a5"); empty when the source was no git checkout.
    std::string_view commit;
    // The working tree had changes against that commit.
    bool dirty;
    // When the stamp was taken, as the number YYYYMMDDhhmmss in UTC.
    long long time;
};

const BuildInfo& buildInfo();
}
