// Which of the built-in languages the kit's texts are shown in. The framework's own
// display language on Linux is a name such as "German-Germany", so the language is
// read from the locale variables the way the C library reads them for messages.
#include "appkit/Translations.h"

#include <atomic>
#include <cstdlib>

namespace quorvane::appkit
{
juce::String displayLanguage()
{
    for (const char* variable : { "LC_ALL", "LC_MESSAGES", "LANG" })
    {
        const char* value = std::getenv (variable);
        if (value == nullptr || *value == '\0')
            continue;
        const auto locale = juce::String::fromUTF8 (value)
                                .upToFirstOccurrenceOf (".", false, false)
                                .upToFirstOccurrenceOf ("@", false, false);
        if (locale == "C" || locale == "POSIX")
            return "en";
        return locale.replaceCharacter ('_', '-');
    }
    return "en";
}

std::string_view languageCodeFor (const juce::String& name)
{
    const auto code = name.trim()
                          .upToFirstOccurrenceOf ("-", false, false)
                          .upToFirstOccurrenceOf ("_", false, false)
                          .toLowerCase();
    if (const auto* record = languageTable (code.toStdString()))
        return record->code;
    return "en";
}

namespace
{
std::atomic<const LanguageRecord*> overridden { nullptr };
}

std::string_view uiLanguage()
{
    if (const auto* record = overridden.load())
        return record->code;
    static const std::string_view code = languageCodeFor (displayLanguage());
    return code;
}

namespace detail
{
void overrideUiLanguage (std::string_view code)
{
    overridden = languageTable (code);
}
}
}
