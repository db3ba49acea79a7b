#include "app/MainComponent.h"

#include <algorithm>
#include <cmath>

// A plain zoom: the window's content at the factor's height and the fixed aspect,
// within the window's size limits. Fitting the window to its display belongs to the
// zoom menu, which replaces this file.
namespace vantor::app
{
void MainComponent::applyZoom (double factor)
{
    auto* content = getParentComponent();
    if (content == nullptr)
        return;
    const int h = std::clamp ((int) std::lround (530.0 * std::clamp (factor, 0.6, 3.0)), 318, 1590);
    content->setSize ((h * 960 + 529) / 530, h);
}
}
