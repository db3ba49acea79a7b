#pragma once

#include "appkit/ProductIdentity.h"
#include "presets/MakerSite.h"

#include <array>
#include <string_view>

namespace vantor::app
{
inline constexpr std::array<std::string_view, 2> formerProductNames { "Zephine Bass Loftwright", "Vantor Generator" };

// The product as the maker's kit sees it.
inline constexpr quorvane::appkit::ProductIdentity productIdentity {
    .maker = "Tallowmere",
    .product = "Bass Loftwright",
    .slug = "bass-loftwright",
    .page = LOFTWRIGHT_PRODUCT_PAGE,
    .productId = "tallowmere-bass-loftwright",
    .referralSlug = "bass-loftwright",
    .formerNames = formerProductNames,
};

// The same product under its family name: the header's brand mark shows "Loftwright"
// under the maker, and the instrument word "Bass" follows it.
inline constexpr quorvane::appkit::ProductIdentity productFamilyIdentity = [] {
    auto identity = productIdentity;
    identity.product = "Loftwright";
    return identity;
}();
}
