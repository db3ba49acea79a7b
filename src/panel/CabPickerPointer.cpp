#include "panel/CabPicker.h"

#include "appkit/PopupPress.h"

// The pointer's events handed to the panel, and the ways a drag can end without a
// release reaching the picker.
namespace vantor
{
namespace
{
ui::Point<float> pointOf (const juce::MouseEvent& e)
{
    return { e.position.x, e.position.y };
}
}

void CabPicker::mouseMove (const juce::MouseEvent& e)
{
    const CatalogueScope scope (catalogue);
    panel.hoverAt (pointOf (e));
}

void CabPicker::mouseExit (const juce::MouseEvent&)
{
    const CatalogueScope scope (catalogue);
    panel.pointerLeft();
}

void CabPicker::mouseDown (const juce::MouseEvent& e)
{
    const CatalogueScope scope (catalogue);
    dragSource.reset();
    panel.press (pointOf (e), quorvane::appkit::isPopupPress (e.mods));
    // Only a press an input device reports can be watched for its button; a
    // synthesised one has no device behind it.
    if (panel.dragging && e.source.isDragging())
        dragSource = e.source;
}

void CabPicker::mouseDrag (const juce::MouseEvent& e)
{
    const CatalogueScope scope (catalogue);
    panel.dragTo (pointOf (e));
}

void CabPicker::mouseUp (const juce::MouseEvent& e)
{
    const CatalogueScope scope (catalogue);
    dragSource.reset();
    panel.release (pointOf (e));
}

void CabPicker::mouseDoubleClick (const juce::MouseEvent& e)
{
    const CatalogueScope scope (catalogue);
    panel.doubleClick (pointOf (e));
}

void CabPicker::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const CatalogueScope scope (catalogue);
    panel.wheel (pointOf (e), wheel.isReversed ? -wheel.deltaY : wheel.deltaY);
}

void CabPicker::focusLost (FocusChangeType)
{
    if (panel.dragging)
        endDrag();
}

void CabPicker::visibilityChanged()
{
    if (panel.dragging && ! isVisible())
        endDrag();
}

// The button may come up where the picker never hears of it: over another
// client's window that grabbed the pointer, or while the window manager held it.
// The window system's own button state is the truth then.
bool CabPicker::dragStillHeld() const
{
    if (! dragSource)
        return true;
    return dragSource->isDragging() && juce::ModifierKeys::getCurrentModifiersRealtime().isAnyMouseButtonDown();
}

void CabPicker::endDrag()
{
    const CatalogueScope scope (catalogue);
    dragSource.reset();
    panel.endDrag();
}
}
