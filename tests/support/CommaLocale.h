#pragma once

#include <clocale>
#include <cstdlib>
#include <string>

#include <unistd.h>

// Switches the process to a locale whose decimal separator is a comma, as the GUI
// toolkit may do at any time, and back to "C" when the scope ends. When the system
// has no such locale installed, one is compiled into a temporary folder with
// localedef. `active()` is false when neither works; tests then skip.
class CommaLocale
{
public:
    CommaLocale()
    {
        for (const char* name : { "de_DE.UTF-8", "fr_FR.UTF-8", "de_DE.utf8", "fr_FR.utf8" })
            if (tryLocale (name))
                return;
        static const std::string folder = compileLocale();
        if (! folder.empty())
        {
            setenv ("LOCPATH", folder.c_str(), 1);
            tryLocale ("de_DE.UTF-8");
        }
    }

    ~CommaLocale() { std::setlocale (LC_ALL, "C"); }

    CommaLocale (const CommaLocale&) = delete;
    CommaLocale& operator= (const CommaLocale&) = delete;

    bool active() const { return isActive; }

private:
    bool tryLocale (const char* name)
    {
        if (std::setlocale (LC_ALL, name) == nullptr)
            return false;
        isActive = *std::localeconv()->decimal_point == ',';
        return isActive;
    }

    static std::string compileLocale()
    {
        char pattern[] = "/tmp/comma-locale-XXXXXX";
        if (mkdtemp (pattern) == nullptr)
            return {};
        const std::string folder = pattern;
        const std::string command = "localedef -i de_DE -f UTF-8 \"" + folder + "/de_DE.UTF-8\" > /dev/null 2>&1";
        return std::system (command.c_str()) == 0 ? folder : std::string();
    }

    bool isActive = false;
};
