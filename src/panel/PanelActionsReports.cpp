#include "panel/Panel.h"

// How the panel tells its owner about a change: a final change (the owner makes
// it current), a preview (the owner renders it and keeps the current State), and
// the repaints both ask for.
namespace vantor
{
void Panel::notifyChange()
{
    requestRepaint();
    if (onSetup && selected >= 0)
        onSetup (selected, setup);
}

void Panel::preview()
{
    requestRepaint();
    if (onPreview)
        onPreview (selected, setup);
}

void Panel::requestRepaint()
{
    if (repaint)
        repaint();
}

void Panel::repaintBand()
{
    if (repaintArea)
        repaintArea (bandRect());
    else
        requestRepaint();
}
}
