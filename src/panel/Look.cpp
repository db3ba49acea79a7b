#include "panel/Look.h"

#include "panel/Palette.h"
#include "panel/TrackedText.h"

namespace vantor
{
Look::Look()
    : orange (palette::orange),
      violet (palette::violet),
      lilac (palette::lilac),
      nearBlack (palette::nearBlack),
      dark (palette::dark),
      darkest (palette::darkest),
      violet12 (violet.withAlpha (0.12f)),
      violet24 (violet.withAlpha (0.24f)),
      text (palette::text),
      dimText (palette::dimText),
      dimmerText (palette::dimmerText),
      font ([] (float height) { return juce::Font (height); }),
      drawText (drawTrackedText),
      measure (trackedTextWidth)
{
}

Look& look()
{
    static Look instance;
    return instance;
}
}
