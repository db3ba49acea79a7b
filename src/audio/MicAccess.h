#pragma once

#include <functional>
#include <memory>

namespace vantor::app
{
// What the operating system offers for audio-capture permission. The answer comes
// back on a thread of the system's choosing; `postToMainThread` carries work back to
// the message thread.
class MicAccessBackend
{
public:
    virtual ~MicAccessBackend() = default;

    virtual bool isDetermined() = 0;
    virtual void requestAccess (std::function<void()> onAnswer) = 0;
    virtual void postToMainThread (std::function<void()> work) = 0;
};

// Runs `continuation` once the capture permission has been answered: at once when
// it already is and nothing is queued, otherwise after the pending answer, in the
// order of the calls. Message thread only.
void requestMicAccess (std::function<void()> continuation);

// Whether the system has answered the capture question already (granted or not).
bool micAccessDetermined();

// Replaces the platform backend (tests); null restores the platform's own.
void setMicAccessBackend (std::shared_ptr<MicAccessBackend> backend);
}
