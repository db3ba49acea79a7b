#pragma once

#include "appkit/UpdateChecker.h"

#include <cstddef>
#include <functional>
#include <string>

// Reading the body of an update answer within bounds of size and time.
namespace quorvane::appkit::updatecheck
{
inline constexpr std::size_t maxBodyBytes = 1024 * 1024;
inline constexpr int pieceBytes = 1024;

struct Body
{
    std::string bytes;
    bool complete = false; // the request says all of it arrived, in time
};

// Reads a connected request in pieces of at most 1 KiB until it ends, the body
// reaches 1 MiB, shouldStop answers true or 2 x timeoutMs have passed. Only a body
// that ended by itself, within the time, and that the request calls whole is complete.
Body readBody (UpdateChecker::Request& request, int timeoutMs, const std::function<bool()>& shouldStop);
}
