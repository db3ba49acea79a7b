#pragma once

#include <span>
#include <string_view>

namespace quorvane::appkit
{
// Who the running product is: plain text views with static storage, copied by value.
struct ProductIdentity
{
    std::string_view maker;
    std::string_view product;
    // The maker's page for the product (an https address).
    std::string_view page;
    // Names the product was sold under before, the most recent first. Settings and
    // presets left under these names are carried over once (see migration::carry).
    std::span<const std::string_view> formerNames;
};
}
