// first_frame <program> [title]: starts the program and prints the milliseconds from
// its start to the first picture of its window in which both the header strip and
// the panel below it are drawn (not one flat colour), then ends it. Needs an X
// display with a window manager; bench/start_to_frame.sh runs it repeatedly.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using Clock = std::chrono::steady_clock;

int ignoreErrors (Display*, XErrorEvent*)
{
    return 0; // the window may go away or be unmapped between two requests
}

bool viewable (Display* display, Window w)
{
    XWindowAttributes attributes;
    return XGetWindowAttributes (display, w, &attributes) != 0 && attributes.map_state == IsViewable;
}

std::optional<Window> findWindow (Display* display, Window root, const std::string& title)
{
    // The name as its bytes, whatever its type (the framework writes UTF8_STRING).
    XTextProperty name {};
    if (XGetWMName (display, root, &name) != 0 && name.value != nullptr)
    {
        const bool match = title == std::string (reinterpret_cast<const char*> (name.value), name.nitems);
        XFree (name.value);
        if (match && viewable (display, root))
            return root;
    }
    Window parent = 0, top = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree (display, root, &top, &parent, &children, &count) == 0)
        return std::nullopt;
    std::optional<Window> found;
    for (unsigned int i = 0; i < count && ! found; ++i)
        found = findWindow (display, children[i], title);
    if (children != nullptr)
        XFree (children);
    return found;
}

// Standard deviation of the grey level (0 .. 1) over the rows [y0, y1).
double spread (XImage* image, int width, int y0, int y1)
{
    double sum = 0.0, squares = 0.0;
    long n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < width; ++x)
        {
            const unsigned long p = XGetPixel (image, x, y);
            const double grey = (double ((p >> 16) & 0xff) + double ((p >> 8) & 0xff) + double (p & 0xff)) / (3.0 * 255.0);
            sum += grey;
            squares += grey * grey;
            ++n;
        }
    if (n == 0)
        return 0.0;
    const double mean = sum / double (n);
    return std::sqrt (std::max (0.0, squares / double (n) - mean * mean));
}

bool drawn (Display* display, Window w)
{
    XWindowAttributes attributes;
    if (XGetWindowAttributes (display, w, &attributes) == 0 || attributes.width < 100 || attributes.height < 100)
        return false;
    XImage* image = XGetImage (display, w, 0, 0, (unsigned) attributes.width, (unsigned) attributes.height, AllPlanes, ZPixmap);
    if (image == nullptr)
        return false;
    const int h = attributes.height;
    const bool ok = spread (image, attributes.width, 0, h * 40 / 530) > 0.02
                    && spread (image, attributes.width, h * 80 / 530, h * 380 / 530) > 0.02;
    XDestroyImage (image);
    return ok;
}
}

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: first_frame <program> [title]\n");
        return 2;
    }
    const std::string title = argc > 2 ? argv[2] : "Tallowmere Bass Loftwright";
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
    {
        std::fprintf (stderr, "first_frame: no X display\n");
        return 2;
    }
    XSetErrorHandler (ignoreErrors);

    const auto start = Clock::now();
    const pid_t child = fork();
    if (child == 0)
    {
        execl (argv[1], argv[1], static_cast<char*> (nullptr));
        _exit (127);
    }

    int result = 1;
    const auto limit = start + std::chrono::seconds (30);
    while (Clock::now() < limit)
    {
        if (waitpid (child, nullptr, WNOHANG) == child)
        {
            std::fprintf (stderr, "first_frame: the program ended before drawing\n");
            return 1;
        }
        if (const auto w = findWindow (display, DefaultRootWindow (display), title); w && drawn (display, *w))
        {
            const auto ms = std::chrono::duration<double, std::milli> (Clock::now() - start).count();
            std::printf ("%.1f\n", ms);
            result = 0;
            break;
        }
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
    if (result != 0)
        std::fprintf (stderr, "first_frame: no drawn window within 30 s\n");
    kill (child, SIGTERM);
    waitpid (child, nullptr, 0);
    XCloseDisplay (display);
    return result;
}
