#pragma once

#include <juce_core/juce_core.h>

#include <initializer_list>
#include <span>
#include <string_view>

// The kit's texts in the user's display language. A text is looked up by its English
// form in a built-in table; texts with variable parts carry placeholders in braces
// ("{version}") that are filled in after translation:
//     substitute (translate (texts::updateAvailable), { { "version", latest } })
// Only the kit's own texts are translated; product names and versions are shown as given.
namespace quorvane::appkit
{
// GitHub's web host, named in the privacy details of the GitHub update mode.
#define QUORVANE_APPKIT_GITHUB_WEB_HOST "github.com"

// The English texts, which are the lookup keys. Placeholders: product, version,
// format and site.
namespace texts
{
inline constexpr char badgeTooltip[] = "{product} {version} ({format}). Click for updates";
inline constexpr char checkForUpdates[] = "Check for updates";
inline constexpr char checkAutomatically[] = "Automatically, once a day";
inline constexpr char githubPrivacyNote[] = "Asks GitHub for the latest release. Nothing is sent to us.";
inline constexpr char githubPrivacyDetails[] =
    "The request goes to " QUORVANE_APPKIT_GITHUB_WEB_HOST ", which sees your IP address and this product's name and "
    "version. Nothing reaches the maker, and the versions are compared here on your machine.";
inline constexpr char makerPrivacyNote[] = "Asks {site} for the latest release.";
inline constexpr char makerPrivacyDetails[] =
    "The request goes to {site}, the maker's site, which sees your IP address and this product's name and version. "
    "Nothing else is sent, and the versions are compared here on your machine.";
inline constexpr char supportHeading[] = "Like the app?";
inline constexpr char close[] = "Close";
inline constexpr char copyBuildStamp[] = "Copy build stamp";
inline constexpr char copied[] = "copied";
inline constexpr char checkingForUpdates[] = "Checking for updates";
inline constexpr char checkFailed[] = "Could not check (offline?)";
inline constexpr char upToDate[] = "Up to date";
// The running version is a plain release.
inline constexpr char updateAvailable[] = "Update available: v{version}, download";
// The running version carries a suffix after its three numbers.
inline constexpr char latestRelease[] = "Latest release: v{version}, download";
inline constexpr char download[] = "Download";
}

// One English text and its translation, both UTF-8.
struct TextPair
{
    std::string_view english;
    std::string_view translated;
};

// A language's two-letter code and its translations ("en" has none).
struct LanguageRecord
{
    std::string_view code;
    std::span<const TextPair> pairs;
};

// The 12 built-in records: en, de, uk, ru, cs, es, fr, it, pl, pt, ro, tr.
std::span<const LanguageRecord> languageRecords();

// The record of exactly that two-letter code, or null.
const LanguageRecord* languageTable (std::string_view code);

// The translation of an English text (UTF-8; null counts as empty) into the display
// language, or the text itself when that language has no translation for it.
juce::String translate (const char* english);
// The same into the language of that code.
juce::String translate (const char* english, std::string_view languageCode);

// A placeholder name and what replaces "{name}".
struct Substitution
{
    std::string_view name;
    juce::String value;
};

// Replaces every "{name}" whose name has a substitution by its value (the last one
// when a name is given twice); unknown names and a "{" without a later "}" stay.
juce::String substitute (const juce::String& text, std::initializer_list<Substitution> substitutions);

// The display language: two-letter code of one of the 12 records, else "en". Worked
// out once per process.
std::string_view uiLanguage();

namespace detail
{
// Makes uiLanguage answer with the record of that code until it is called with a code
// of no record (such as ""), so tests can show the kit's texts in another language.
void overrideUiLanguage (std::string_view code);
}

// The record code for a display language name such as "de-CH", "de_AT" or "pt-BR":
// trimmed, cut before the first "-" and the first "_", lower-cased; "en" unless one
// of the 12 codes.
std::string_view languageCodeFor (const juce::String& displayLanguage);

// The user's display language from the environment: the first set of LC_ALL,
// LC_MESSAGES and LANG, without its codeset and modifier and with "_" written "-"
// ("de_CH.UTF-8" gives "de-CH"); "en" for "C", "POSIX" or nothing set.
juce::String displayLanguage();
}
