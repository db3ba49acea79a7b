#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace vantor::app
{
// A zoom chosen in full screen waits until the window has left full screen and its
// content size has stayed the same for half a second: resizing a window the window
// manager is still animating is undone by the animation.
//
// One timer tick: `size` is the content's size now, `now` the clock in seconds.
// Returns the factor to apply now (and clears `pending`), or nothing.
std::optional<double> settledZoom (double& pending, std::array<std::int32_t, 2>& seenSize, double& seenAt,
                                   std::array<std::int32_t, 2> size, double now, bool fullScreen);
}
