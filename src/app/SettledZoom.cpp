#include "app/SettledZoom.h"

namespace vantor::app
{
std::optional<double> settledZoom (double& pending, std::array<std::int32_t, 2>& seenSize, double& seenAt,
                                   std::array<std::int32_t, 2> size, double now, bool fullScreen)
{
    if (fullScreen || ! (pending > 0.0))
        return std::nullopt;
    if (size != seenSize)
    {
        seenSize = size;
        seenAt = now;
        return std::nullopt;
    }
    if (now - seenAt < 0.5)
        return std::nullopt;
    const double factor = pending;
    pending = 0.0;
    return factor;
}
}
