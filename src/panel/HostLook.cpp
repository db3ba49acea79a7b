#include "panel/CabPickerDrawing.h"

#include "panel/Look.h"
#include "panel/UiLook.h"

namespace vantor
{
void CabPickerDrawing::useHostLook()
{
    const auto& app = look();
    auto& drawing = ui::look();

    drawing.orange = app.orange.getARGB();
    drawing.violet = app.violet.getARGB();
    drawing.lilac = app.lilac.getARGB();
    drawing.nearBlack = app.nearBlack.getARGB();
    drawing.dark = app.dark.getARGB();
    drawing.darkest = app.darkest.getARGB();
    drawing.violet12 = app.violet12.getARGB();
    drawing.violet24 = app.violet24.getARGB();
    drawing.text = app.text.getARGB();
    drawing.dimText = app.dimText.getARGB();
    drawing.dimmerText = app.dimmerText.getARGB();

    drawing.measure = [] (const ui::String& text, float size, float tracking)
    {
        const auto& app = look();
        return app.measure (juce::String::fromUTF8 (text.utf8.data(), (int) text.utf8.size()),
                            app.font (size), tracking);
    };
    drawing.ascent = [] (float size) { return look().font (size).getAscent(); };
}
}
