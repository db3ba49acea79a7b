#include "appkit/chrome/ChromeTheme.h"

#include "appkit/EmbeddedTypeface.h"

namespace quorvane::appkit::chrome
{
ChromeTheme withResolvedTypeface (ChromeTheme theme)
{
    if (theme.typeface == nullptr)
    {
        theme.typeface = sharedTypeface();
        theme.tracking = displayTracking;
    }
    return theme;
}
}
