#include "panel/Panel.h"

#include <cmath>

namespace vantor
{
namespace
{
template <typename T>
void keepFinite (T& value, T fallback)
{
    if (! std::isfinite (value))
        value = fallback;
}

void keepFinite (Panel::MicSetup& mic, const Panel::MicSetup& defaults)
{
    keepFinite (mic.x, defaults.x);
    keepFinite (mic.y, defaults.y);
    keepFinite (mic.distance, defaults.distance);
    keepFinite (mic.angle, defaults.angle);
    keepFinite (mic.hornDb, defaults.hornDb);
}
}

const CabLook* Panel::selectedLook() const
{
    return lookAt (selected);
}

bool Panel::micOn (int mic) const
{
    return mic == 0 ? setup.micAOn : mic == 1 && setup.micBOn;
}

Panel::Setup Panel::laidOutSetup() const
{
    const Setup defaults;
    Setup s = setup;
    keepFinite (s.micA, defaults.micA);
    keepFinite (s.micB, defaults.micB);
    keepFinite (s.blend, defaults.blend);
    keepFinite (s.shift, defaults.shift);

    auto& eq = s.eq;
    keepFinite (eq.highPassHz, defaults.eq.highPassHz);
    keepFinite (eq.lowPassHz, defaults.eq.lowPassHz);
    for (std::size_t i = 0; i < eq.bells.size(); ++i)
    {
        keepFinite (eq.bells[i].hz, defaults.eq.bells[i].hz);
        keepFinite (eq.bells[i].db, defaults.eq.bells[i].db);
        keepFinite (eq.bells[i].q, defaults.eq.bells[i].q);
    }
    return s;
}
}
