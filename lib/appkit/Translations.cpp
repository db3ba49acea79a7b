#include "appkit/Translations.h"

#include <string>

namespace quorvane::appkit
{
const LanguageRecord* languageTable (std::string_view code)
{
    if (code.size() != 2)
        return nullptr;
    for (const auto& record : languageRecords())
        if (record.code == code)
            return &record;
    return nullptr;
}

juce::String translate (const char* english)
{
    return translate (english, uiLanguage());
}

juce::String translate (const char* english, std::string_view languageCode)
{
    const std::string_view key = english != nullptr ? std::string_view (english) : std::string_view();
    std::string_view shown = key;
    if (const auto* record = languageTable (languageCode))
    {
        for (const auto& pair : record->pairs)
        {
            if (pair.english == key)
            {
                shown = pair.translated;
                break;
            }
        }
    }
    return juce::String::fromUTF8 (shown.data(), (int) shown.size());
}

juce::String substitute (const juce::String& text, std::initializer_list<Substitution> substitutions)
{
    const std::string_view source (text.toRawUTF8(), text.getNumBytesAsUTF8());
    std::string result;
    result.reserve (source.size());

    for (std::size_t i = 0; i < source.size(); ++i)
    {
        if (source[i] == '{')
        {
            const auto end = source.find ('}', i + 1);
            if (end != std::string_view::npos)
            {
                const auto name = source.substr (i + 1, end - i - 1);
                const Substitution* match = nullptr;
                for (const auto& s : substitutions)
                    if (s.name == name)
                        match = &s;
                if (match != nullptr)
                {
                    result += match->value.toStdString();
                    i = end;
                    continue;
                }
            }
        }
        result += source[i];
    }
    return juce::String::fromUTF8 (result.data(), (int) result.size());
}
}
