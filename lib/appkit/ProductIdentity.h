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
    // The product's slug, as in its file and thread names ("bass-loftwright").
    std::string_view slug;
    // The maker's page for the product (an https address).
    std::string_view page;
    // The identifier the maker's update endpoint knows the product by.
    std::string_view productId;
    // Sent as "from" by the version panel's support link.
    std::string_view referralSlug;
    // Names the product was sold under before, the most recent first. Settings and
    // presets left under these names are carried over once (see migration::carry).
    std::span<const std::string_view> formerNames;
};
}
