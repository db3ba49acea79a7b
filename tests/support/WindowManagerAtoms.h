#pragma once

// Windows in tests on a bare X server (xvfb-run starts no window manager). JUCE 7 looks
// up some window-manager atoms only "if they exist" when it first connects, and then
// uses one of them (WM_PROTOCOLS) unchecked when it makes a window: on a server where
// no client has created it yet, X rejects the request and the process exits. Creating
// the atoms before the framework connects avoids that. The connection that created them
// stays open so the server does not reset and forget them. A server that is resetting
// turns connections away for a moment (its last client just left), so a refused
// connection is tried again a few times.

#include <chrono>
#include <initializer_list>
#include <thread>

#include <dlfcn.h>

namespace testing_support
{
inline bool createWindowManagerAtoms()
{
    using OpenDisplay = void* (*) (const char*);
    using InternAtom = unsigned long (*) (void*, const char*, int);
    void* x11 = ::dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (x11 == nullptr)
        return false;
    const auto open = reinterpret_cast<OpenDisplay> (::dlsym (x11, "XOpenDisplay"));
    const auto intern = reinterpret_cast<InternAtom> (::dlsym (x11, "XInternAtom"));
    if (open == nullptr || intern == nullptr)
        return false;
    void* display = open (nullptr);
    for (int attempt = 0; display == nullptr && attempt < 10; ++attempt)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
        display = open (nullptr);
    }
    if (display == nullptr)
        return false;
    for (const char* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                              "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_STATE",
                              "_NET_WM_STATE_HIDDEN" })
        intern (display, name, 0);
    return true;
}

// What a window manager does when it minimises (state 3, iconic) or restores (1,
// normal) a window: it sets the window's WM_STATE. False when X cannot be reached.
inline bool setWindowManagerState (unsigned long window, long state)
{
    using OpenDisplay = void* (*) (const char*);
    using InternAtom = unsigned long (*) (void*, const char*, int);
    using ChangeProperty = int (*) (void*, unsigned long, unsigned long, unsigned long, int, int, const unsigned char*, int);
    using Sync = int (*) (void*, int);
    using CloseDisplay = int (*) (void*);
    void* x11 = ::dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (x11 == nullptr)
        return false;
    const auto open = reinterpret_cast<OpenDisplay> (::dlsym (x11, "XOpenDisplay"));
    const auto intern = reinterpret_cast<InternAtom> (::dlsym (x11, "XInternAtom"));
    const auto change = reinterpret_cast<ChangeProperty> (::dlsym (x11, "XChangeProperty"));
    const auto sync = reinterpret_cast<Sync> (::dlsym (x11, "XSync"));
    const auto close = reinterpret_cast<CloseDisplay> (::dlsym (x11, "XCloseDisplay"));
    if (open == nullptr || intern == nullptr || change == nullptr || sync == nullptr || close == nullptr)
        return false;
    void* display = open (nullptr);
    if (display == nullptr)
        return false;
    const auto wmState = intern (display, "WM_STATE", 0);
    const long value[] = { state, 0 };
    constexpr int replace = 0; // PropModeReplace
    change (display, window, wmState, wmState, 32, replace, reinterpret_cast<const unsigned char*> (value), 2);
    sync (display, 0);
    close (display);
    return true;
}
}
