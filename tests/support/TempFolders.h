#pragma once

// Real temporary folders for tests of file work: a stand-in home folder that HOME and
// the XDG variables point at while it lives, and small helpers to fill and inspect it.

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support
{
namespace fs = std::filesystem;

class TempHome
{
public:
    TempHome()
    {
        std::string pattern = (fs::temp_directory_path() / "loftwright-test-XXXXXX").string();
        if (::mkdtemp (pattern.data()) == nullptr)
            std::abort();
        rootPath = pattern;
        fs::create_directories (home());
        for (const auto& [name, value] : std::vector<std::pair<const char*, fs::path>> {
                 { "HOME", home() },
                 { "XDG_CONFIG_HOME", home() / ".config" },
                 { "XDG_DATA_HOME", home() / ".local/share" },
                 { "XDG_CACHE_HOME", home() / ".cache" },
                 { "XDG_STATE_HOME", home() / ".local/state" },
                 { "XDG_DOCUMENTS_DIR", home() / "Documents" } })
        {
            const char* old = std::getenv (name);
            saved.emplace_back (name, old ? std::optional<std::string> (old) : std::nullopt);
            ::setenv (name, value.c_str(), 1);
        }
    }

    ~TempHome()
    {
        for (const auto& [name, value] : saved)
        {
            if (value)
                ::setenv (name.c_str(), value->c_str(), 1);
            else
                ::unsetenv (name.c_str());
        }
        // Folders a test made unreadable must be opened again before they can be removed.
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator (rootPath, fs::directory_options::skip_permission_denied, ec);
             it != fs::recursive_directory_iterator(); it.increment (ec))
            if (! it->is_symlink())
                ::chmod (it->path().c_str(), 0700);
        fs::remove_all (rootPath, ec);
    }

    TempHome (const TempHome&) = delete;
    TempHome& operator= (const TempHome&) = delete;

    const fs::path& root() const { return rootPath; }
    fs::path home() const { return rootPath / "home"; }

private:
    fs::path rootPath;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

inline void writeFile (const fs::path& p, const std::string& bytes)
{
    fs::create_directories (p.parent_path());
    std::ofstream out (p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string readFile (const fs::path& p)
{
    std::ifstream in (p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Sets the last modification time to `seconds` before now, without following a link.
inline void makeOlder (const fs::path& p, long seconds)
{
    const timespec when[2] = { { std::time (nullptr) - seconds, 0 }, { std::time (nullptr) - seconds, 0 } };
    ::utimensat (AT_FDCWD, p.c_str(), when, AT_SYMLINK_NOFOLLOW);
}

// Everything below a folder (the folder itself included, as ""): each relative path
// with its kind, a file's bytes and a link's stored target, to prove nothing changed.
inline std::map<std::string, std::string> snapshot (const fs::path& top)
{
    std::map<std::string, std::string> out;
    const auto describe = [&] (const fs::path& p) {
        const auto rel = p == top ? std::string() : p.string().substr (top.string().size() + 1);
        const auto st = fs::symlink_status (p);
        if (fs::is_symlink (st))
            out[rel] = "link:" + fs::read_symlink (p).string();
        else if (fs::is_directory (st))
            out[rel] = "folder";
        else if (fs::is_regular_file (st))
            out[rel] = "file:" + readFile (p);
        else
            out[rel] = "special";
    };
    if (! fs::exists (fs::symlink_status (top)))
        return out;
    describe (top);
    if (fs::is_directory (fs::symlink_status (top)))
        for (const auto& e : fs::recursive_directory_iterator (top))
            describe (e.path());
    return out;
}

inline std::vector<std::string> namesIn (const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator (folder, ec))
        names.push_back (e.path().filename().string());
    std::sort (names.begin(), names.end());
    return names;
}

// Runs fn as an ordinary user, so that a file made unreadable is unreadable even when
// the tests run as root (root passes every permission check). As root, the tree is
// handed to "nobody" and fn runs in a child process; returns false when fn crashed.
inline bool runUnprivileged (const fs::path& tree, const std::function<void()>& fn)
{
    if (::geteuid() != 0)
    {
        fn();
        return true;
    }
    const uid_t nobody = 65534;
    ::lchown (tree.c_str(), nobody, nobody);
    for (const auto& e : fs::recursive_directory_iterator (tree))
        ::lchown (e.path().c_str(), nobody, nobody);
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        if (::setgroups (0, nullptr) != 0 || ::setgid (nobody) != 0 || ::setuid (nobody) != 0)
            ::_exit (2);
        fn();
        ::_exit (0);
    }
    int status = 0;
    ::waitpid (pid, &status, 0);
    return WIFEXITED (status) && WEXITSTATUS (status) == 0;
}
}
