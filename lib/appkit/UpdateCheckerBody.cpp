#include "appkit/UpdateCheckerBody.h"

#include <algorithm>

namespace quorvane::appkit::updatecheck
{
Body readBody (UpdateChecker::Request& request, int timeoutMs, const std::function<bool()>& shouldStop)
{
    const double deadline = juce::Time::getMillisecondCounterHiRes() + 2.0 * timeoutMs;
    const auto inTime = [deadline] { return juce::Time::getMillisecondCounterHiRes() < deadline; };

    Body body;
    char piece[pieceBytes];
    while (body.bytes.size() < maxBodyBytes && ! shouldStop() && inTime())
    {
        const int wanted = (int) std::min<std::size_t> (pieceBytes, maxBodyBytes - body.bytes.size());
        const int count = request.read (piece, wanted);
        if (count <= 0)
        {
            body.complete = request.isComplete() && inTime();
            break;
        }
        body.bytes.append (piece, (std::size_t) std::min (count, wanted));
    }
    return body;
}
}
