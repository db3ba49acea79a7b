#pragma once

// An environment variable set while the object lives, and given back as it was (or
// removed again) when it ends.

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

namespace testing_support
{
class ScopedEnvironment
{
public:
    ScopedEnvironment (std::string variable, const std::string& value) : name (std::move (variable))
    {
        if (const char* old = std::getenv (name.c_str()))
            saved = old;
        ::setenv (name.c_str(), value.c_str(), 1);
    }

    ~ScopedEnvironment()
    {
        if (saved)
            ::setenv (name.c_str(), saved->c_str(), 1);
        else
            ::unsetenv (name.c_str());
    }

    ScopedEnvironment (const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator= (const ScopedEnvironment&) = delete;

private:
    std::string name;
    std::optional<std::string> saved;
};
}
