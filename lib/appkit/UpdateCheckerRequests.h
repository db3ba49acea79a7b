#pragma once

#include "appkit/UpdateChecker.h"

#include <optional>

// The HTTP request of one update check: the address and the header lines.
namespace quorvane::appkit::updatecheck
{
struct RequestText
{
    juce::String url;
    juce::String headers; // lines joined by CR LF
};

// True for 1 to 64 characters from a-z, 0-9 and "-", not beginning with "-".
bool isProductId (const juce::String&);

// The request that config asks for: the maker's endpoint when productId is set, else
// GitHub's releases API. Nothing in maker mode when the product id or the site is
// not acceptable, so that no request is sent at all.
std::optional<RequestText> requestFor (const UpdateChecker::Config& config);
}
