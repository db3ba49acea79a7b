#include "appkit/Translations.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace quorvane::appkit;

namespace
{
const std::vector<const char*> englishTexts {
    texts::badgeTooltip,     texts::checkForUpdates, texts::checkAutomatically, texts::githubPrivacyNote,
    texts::githubPrivacyDetails, texts::makerPrivacyNote, texts::makerPrivacyDetails, texts::supportHeading,
    texts::close,            texts::copyBuildStamp,  texts::copied,             texts::checkingForUpdates,
    texts::checkFailed,      texts::upToDate,        texts::updateAvailable,    texts::latestRelease,
    texts::download,
};

std::multiset<std::string> placeholdersOf (std::string_view text)
{
    std::multiset<std::string> names;
    for (auto open = text.find ('{'); open != std::string_view::npos; open = text.find ('{', open + 1))
        if (const auto end = text.find ('}', open); end != std::string_view::npos)
            names.insert (std::string (text.substr (open + 1, end - open - 1)));
    return names;
}

juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}

// Sets the locale variables for one test and puts the previous values back.
class LocaleVariables
{
public:
    LocaleVariables()
    {
        for (const auto* name : names)
        {
            const char* value = std::getenv (name);
            saved.push_back (value != nullptr ? std::optional<std::string> (value) : std::nullopt);
            unsetenv (name);
        }
    }

    ~LocaleVariables()
    {
        for (std::size_t i = 0; i < names.size(); ++i)
        {
            if (saved[i])
                setenv (names[i], saved[i]->c_str(), 1);
            else
                unsetenv (names[i]);
        }
    }

    void set (const char* name, const char* value) { setenv (name, value, 1); }

private:
    const std::vector<const char*> names { "LC_ALL", "LC_MESSAGES", "LANG" };
    std::vector<std::optional<std::string>> saved;
};
}

TEST (Translations, TwelveRecordsEachTranslateTheSeventeenTextsInOrderKeepingPlaceholders)
{
    const std::vector<std::string_view> codes { "en", "de", "uk", "ru", "cs", "es", "fr", "it", "pl", "pt", "ro", "tr" };
    const auto records = languageRecords();
    ASSERT_EQ (records.size(), codes.size());
    for (std::size_t r = 0; r < records.size(); ++r)
    {
        SCOPED_TRACE (std::string (codes[r]));
        EXPECT_EQ (records[r].code, codes[r]);
        EXPECT_EQ (languageTable (codes[r]), &records[r]);
        if (r == 0)
        {
            EXPECT_TRUE (records[r].pairs.empty());
            continue;
        }
        ASSERT_EQ (records[r].pairs.size(), englishTexts.size());
        for (std::size_t i = 0; i < englishTexts.size(); ++i)
        {
            const auto& pair = records[r].pairs[i];
            EXPECT_EQ (pair.english, englishTexts[i]);
            EXPECT_FALSE (pair.translated.empty());
            EXPECT_NE (pair.translated, pair.english);
            EXPECT_EQ (placeholdersOf (pair.translated), placeholdersOf (pair.english)) << pair.translated;
            EXPECT_EQ (translate (englishTexts[i], codes[r]), juce::String::fromUTF8 (pair.translated.data(), (int) pair.translated.size()));
            EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (pair.translated.data(), (int) pair.translated.size()));
        }
    }
}

TEST (Translations, SpotChecksMatchTheTableByteForByte)
{
    struct Case
    {
        const char* english;
        const char* code;
        const char* expected;
    };
    const Case cases[] {
        { texts::badgeTooltip, "uk", "{product} {version} ({format}). Натисніть, щоб відкрити оновлення" },
        { texts::checkFailed, "uk", "Не вдалося перевірити (немає мережі?)" },
        { texts::supportHeading, "ru", "Зашло приложение?" },
        { texts::githubPrivacyDetails, "ru",
          "Запрос уходит на github.com: GitHub видит ваш IP-адрес, название и версию этого продукта. До разработчика "
          "ничего не доходит, а версии сравниваются здесь, на вашем компьютере." },
        { texts::githubPrivacyNote, "tr", "GitHub'a en son sürümü sorar. Bize hiçbir şey gönderilmez." },
        { texts::githubPrivacyDetails, "tr",
          "İstek github.com'a gider; GitHub IP adresini ve bu ürünün adını ve sürümünü görür. Üreticiye hiçbir şey "
          "ulaşmaz, sürümler burada, senin bilgisayarında karşılaştırılır." },
        { texts::download, "tr", "İndir" },
        { texts::checkFailed, "tr", "Denetlenemedi (çevrimdışı mı?)" },
        { texts::close, "de", "Schließen" },
        { texts::makerPrivacyNote, "cs", "Zeptá se webu {site} na nejnovější verzi." },
        { texts::supportHeading, "es", "¿Le gusta la aplicación?" },
        { texts::updateAvailable, "fr", "Mise à jour disponible : v{version}, télécharger" },
        { texts::makerPrivacyDetails, "it",
          "La richiesta va a {site}, il sito del produttore, che vede il suo indirizzo IP e il nome e la versione di "
          "questo prodotto. Non viene inviato nient'altro, e le versioni vengono confrontate qui, sul suo computer." },
        { texts::badgeTooltip, "pl", "{product} {version} ({format}). Kliknij, aby zobaczyć aktualizacje" },
        { texts::latestRelease, "pt", "Versão mais recente: v{version}, baixar" },
        { texts::copyBuildStamp, "ro", "Copiază ștampila de build" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (translate (c.english, c.code), utf8 (c.expected)) << c.code << ": " << c.english;

    EXPECT_EQ (juce::String (texts::githubPrivacyDetails),
               "The request goes to github.com, which sees your IP address and this product's name and version. "
               "Nothing reaches the maker, and the versions are compared here on your machine.");
}

TEST (Translations, TextsOutsideTheTableAndOtherLanguagesComeBackUnchanged)
{
    EXPECT_EQ (translate (texts::close, "en"), "Close");
    EXPECT_EQ (translate (texts::close, "zz"), "Close");
    EXPECT_EQ (translate (texts::close, "deu"), "Close");
    EXPECT_EQ (translate (texts::close, "C"), "Close");
    EXPECT_EQ (translate ("close", "de"), "close");
    EXPECT_EQ (translate ("Close ", "de"), "Close ");
    EXPECT_EQ (translate (nullptr, "de"), juce::String());
    // A translation is not a key: handing it back in returns it as it is.
    EXPECT_EQ (translate ("Schließen", "de"), utf8 ("Schließen"));
    EXPECT_EQ (languageTable ("e"), nullptr);
    EXPECT_EQ (languageTable ("EN"), nullptr);
}

TEST (Translations, SubstituteFillsKnownPlaceholdersAndLeavesTheRest)
{
    const auto tooltip = substitute (translate (texts::badgeTooltip, "uk"),
                                     { { "product", utf8 ("Ünïcode Product") }, { "version", "1.2.3" }, { "format", "VST3" } });
    EXPECT_EQ (tooltip, utf8 ("Ünïcode Product 1.2.3 (VST3). Натисніть, щоб відкрити оновлення"));
    EXPECT_EQ (substitute (texts::makerPrivacyNote, { { "site", "maker.example" } }), "Asks maker.example for the latest release.");

    struct Case
    {
        const char* text;
        const char* expected;
    };
    const Case cases[] {
        { "v{version}", "v{version}" },            // no pair of that name
        { "{site} {other}", "s {other}" },         // unknown name stays
        { "open { brace", "open { brace" },        // no closing brace
        { "{site", "{site" },
        { "{}", "{}" },
        { "{{site}}", "{s}" },                     // the inner placeholder is the one that matches
        { "{site}{site}", "ss" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (substitute (c.text, { { "site", "s" } }), c.expected) << c.text;

    EXPECT_EQ (substitute ("{site}", { { "site", "first" }, { "site", "last" } }), "last");
}

TEST (DisplayLanguage, NamesMapToTheirRecordOrEnglish)
{
    struct Case
    {
        const char* name;
        std::string_view code;
    };
    const Case cases[] {
        { "de-CH", "de" }, { "de_AT", "de" }, { "pt-BR", "pt" }, { " tr ", "tr" }, { "UK", "uk" },
        { "ru", "ru" },    { "zh-Hans", "en" }, { "en-GB", "en" }, { "C", "en" }, { "", "en" },
        { "german", "en" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (languageCodeFor (c.name), c.code) << c.name;
}

TEST (DisplayLanguage, ReadsLcAllThenLcMessagesThenLang)
{
    LocaleVariables env;
    EXPECT_EQ (displayLanguage(), "en");

    env.set ("LANG", "pt_BR.UTF-8");
    EXPECT_EQ (displayLanguage(), "pt-BR");
    EXPECT_EQ (languageCodeFor (displayLanguage()), "pt");

    env.set ("LC_MESSAGES", "fr_FR.UTF-8@euro");
    EXPECT_EQ (displayLanguage(), "fr-FR");

    env.set ("LC_ALL", "de_CH.UTF-8");
    EXPECT_EQ (displayLanguage(), "de-CH");
    EXPECT_EQ (languageCodeFor (displayLanguage()), "de");

    env.set ("LC_ALL", "");
    EXPECT_EQ (displayLanguage(), "fr-FR");

    env.set ("LC_ALL", "C");
    EXPECT_EQ (displayLanguage(), "en");
    env.set ("LC_ALL", "POSIX");
    EXPECT_EQ (displayLanguage(), "en");
    env.set ("LC_ALL", "C.UTF-8");
    EXPECT_EQ (displayLanguage(), "en");
}
