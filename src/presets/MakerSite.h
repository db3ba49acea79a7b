#pragma once

// The maker's site, a build setting (the CMake cache variable LOFTWRIGHT_MAKER_SITE):
// the update endpoint's base, and with a path the product page and the support page.
#ifndef LOFTWRIGHT_MAKER_SITE
#define LOFTWRIGHT_MAKER_SITE "https://tallowmere.example"
#endif

#ifndef LOFTWRIGHT_PRODUCT_PAGE
#define LOFTWRIGHT_PRODUCT_PAGE LOFTWRIGHT_MAKER_SITE "/quorvane/bass-loftwright"
#endif
