#pragma once

#include "appkit/UpdateChecker.h"

#include <string_view>

// Reading a server's answer into the result of a check. Both readers run only on an
// answer that arrived, so their results have `answered` set, usable or not.
namespace quorvane::appkit::updatecheck
{
// GitHub answers nested deeper than this are refused unread: the framework's JSON
// parser recurses once per level and would overflow the thread's stack on a deep one.
// So are answers that are not strict JSON (isStrictJson), whose nesting the parser may
// read otherwise.
inline constexpr int maxGitHubNesting = 64;

// The maker's endpoint, a complete body: one strict flat object with "schema" 1, a
// plain "latest" version, a boolean "outdated", an optional "url" on the site and
// optional "notes" (text or null).
UpdateChecker::Result readMakerAnswer (const UpdateChecker::Config& config, std::string_view body);

// GitHub's releases API, complete or not: the latest release, or with a tag prefix the
// newest published release whose tag begins with it.
UpdateChecker::Result readGitHubAnswer (const UpdateChecker::Config& config, std::string_view body);
}
