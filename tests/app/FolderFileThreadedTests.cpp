// The desktop's folder file (~/.config/user-dirs.dirs) is read once per home folder:
// the places the header refreshes on every edit must not read it again.

#include "MainComponentFixture.h"

#include <sys/inotify.h>
#include <unistd.h>

using namespace main_testing;

using FolderFileThreaded = MainFixture;

namespace
{
// Counts the opens of one file, by anyone in the system, through inotify. Its closes
// are watched too: inotify merges an event into an identical one still unread, so
// opens in a row would count as one.
class OpenCount
{
public:
    explicit OpenCount (const std::filesystem::path& file) : fd (::inotify_init1 (IN_NONBLOCK | IN_CLOEXEC))
    {
        watching = fd >= 0 && ::inotify_add_watch (fd, file.c_str(), IN_OPEN | IN_CLOSE) >= 0;
    }
    ~OpenCount()
    {
        if (fd >= 0)
            ::close (fd);
    }
    OpenCount (const OpenCount&) = delete;
    OpenCount& operator= (const OpenCount&) = delete;

    bool active() const { return watching; }

    // The opens since the previous call.
    int take()
    {
        int opens = 0;
        alignas (inotify_event) char buffer[4096];
        for (ssize_t n; (n = ::read (fd, buffer, sizeof buffer)) > 0;)
            for (ssize_t at = 0; at < n;)
            {
                const auto* event = reinterpret_cast<const inotify_event*> (buffer + at);
                opens += (event->mask & IN_OPEN) != 0;
                at += ssize_t (sizeof (inotify_event) + event->len);
            }
        return opens;
    }

private:
    const int fd;
    bool watching = false;
};
}

TEST_F (FolderFileThreaded, PresetStepsAndRegisterSwitchesReadItNoMore)
{
    const auto folderFile = home.home() / ".config/user-dirs.dirs";
    testing_support::writeFile (folderFile, "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n");
    OpenCount opens (folderFile);
    ASSERT_TRUE (opens.active());

    const auto main = make();
    ASSERT_TRUE (settle (*main));
    EXPECT_EQ (opens.take(), 1);

    for (const int k : { juce::KeyPress::rightKey, juce::KeyPress::rightKey, juce::KeyPress::leftKey })
    {
        EXPECT_TRUE (main->keyPressed (key (k)));
        ASSERT_TRUE (settle (*main));
    }
    EXPECT_EQ (opens.take(), 0) << "preset steps";

    for (const int k : { '2', '1', '3' })
    {
        EXPECT_TRUE (main->keyPressed (key (k)));
        ASSERT_TRUE (settle (*main));
    }
    EXPECT_EQ (main->compareHistory().playingRegister(), 2);
    EXPECT_EQ (opens.take(), 0) << "register switches";
}
