#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// Opening web addresses in the user's browser. The address goes to `xdg-open` as one
// argument of an argument list, never through a shell, and only a well-formed https
// address is opened at all, so no text from outside can become a command or reach
// another kind of handler (files, custom schemes).
namespace quorvane::appkit
{
// {"xdg-open", address} for an https address with a host and no white space or
// control characters; empty for anything else.
juce::StringArray browserCommand (const juce::URL& address);

// Starts browserCommand without waiting for it. False when the address is refused or
// the opener could not be started.
bool openInBrowser (const juce::URL& address);

namespace detail
{
using CommandRunner = std::function<bool (const juce::StringArray& command)>;
// Replaces how openInBrowser runs its command, so tests can see what would be opened
// without starting a browser; an empty runner restores starting the process.
void setCommandRunner (CommandRunner runner);
}
}
