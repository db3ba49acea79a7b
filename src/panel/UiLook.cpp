#include "panel/UiLook.h"

namespace vantor::ui
{
float Look::defaultMeasure (const String& text, float size, float tracking)
{
    return (float) text.utf8.size() * size * (0.6f + tracking);
}

float Look::defaultAscent (float size)
{
    return size * 0.8f;
}

Look& look()
{
    static Look instance;
    return instance;
}
}
