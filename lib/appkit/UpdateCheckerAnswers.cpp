#include "appkit/UpdateCheckerAnswers.h"

#include "appkit/JsonReader.h"
#include "appkit/JsonSyntax.h"
#include "appkit/ReleaseLinks.h"
#include "appkit/ReleaseNotes.h"
#include "toml/Utf8.h"

#include <optional>

namespace quorvane::appkit::updatecheck
{
namespace
{
using Result = UpdateChecker::Result;

Result unusable()
{
    Result r;
    r.answered = true;
    return r;
}

juce::String fromUtf8 (std::string_view text)
{
    return juce::String::fromUTF8 (text.data(), (int) text.size());
}

bool isKind (const JsonValue* v, JsonValue::Kind kind)
{
    return v != nullptr && v->kind == kind;
}

bool flag (const juce::var& release, const char* name)
{
    const auto& v = release[name];
    return v.isBool() && static_cast<bool> (v);
}

struct Candidate
{
    juce::var release;
    juce::String version;
};

// Of the published releases whose tag is the prefix followed by a version other than
// 0.0.0, the newest; the earliest listed among equals.
std::optional<Candidate> newestWithPrefix (const juce::var& list, const juce::String& prefix)
{
    const auto prefixBytes = prefix.toStdString();
    std::optional<Candidate> best;
    for (const auto& release : *list.getArray())
    {
        if (flag (release, "draft") || flag (release, "prerelease"))
            continue;
        const auto tag = release["tag_name"].toString().trim().toStdString();
        if (tag.size() <= prefixBytes.size() || ! tag.starts_with (prefixBytes))
            continue;
        const auto rest = tag.substr (prefixBytes.size());
        if (! isValidVersion (rest) || parseVersion (rest) == VersionNumbers {})
            continue;
        if (! best || isNewerVersion (best->version.toStdString(), rest))
            best = Candidate { release, fromUtf8 (rest) };
    }
    return best;
}
}

Result readMakerAnswer (const UpdateChecker::Config& config, std::string_view body)
{
    // The reader refuses zero bytes and anything but white space around the object.
    const auto answer = JsonReader::readObject (body);
    if (! answer)
        return unusable();
    const auto* schema = answer->find ("schema");
    const auto* latest = answer->find ("latest");
    const auto* notes = answer->find ("notes");
    if (! isKind (schema, JsonValue::Kind::integer) || schema->integer != 1)
        return unusable();
    if (! isKind (latest, JsonValue::Kind::string) || ! isPlainVersion (latest->text))
        return unusable();
    if (! isKind (answer->find ("outdated"), JsonValue::Kind::boolean))
        return unusable();
    if (notes != nullptr && ! isKind (notes, JsonValue::Kind::string) && ! isKind (notes, JsonValue::Kind::null))
        return unusable();

    Result r;
    r.ok = true;
    r.answered = true;
    r.version = fromUtf8 (latest->text);
    const auto* link = answer->find ("url");
    if (isKind (link, JsonValue::Kind::string) && isLinkOnOrigin (link->text, config.site.toStdString()))
        r.url = fromUtf8 (link->text);
    else
        r.url = config.page.isNotEmpty() ? config.page : config.site;
    if (isKind (notes, JsonValue::Kind::string))
        r.notes = fromUtf8 (cleanNotes (notes->text));
    r.newer = isNewerVersion (config.version.toStdString(), latest->text);
    return r;
}

Result readGitHubAnswer (const UpdateChecker::Config& config, std::string_view body)
{
    body = body.substr (0, body.find ('\0'));
    if (! toml::isWellFormedUtf8 (body) || ! isStrictJson (body, maxGitHubNesting))
        return unusable();
    const auto answer = juce::JSON::parse (fromUtf8 (body));

    Candidate found;
    if (config.tagPrefix.isEmpty())
    {
        if (! answer.isObject())
            return unusable();
        found = { answer, answer["tag_name"].toString().trim() };
    }
    else
    {
        if (! answer.isArray())
            return unusable();
        auto newest = newestWithPrefix (answer, config.tagPrefix);
        if (! newest)
            return unusable();
        found = std::move (*newest);
    }

    // The result's version has no "v": "v1.2.3" gives 1.2.3, "vv1.2.3" nothing.
    auto version = found.version;
    if ((version.startsWithChar ('v') || version.startsWithChar ('V')) && isValidVersion (version.substring (1).toStdString()))
        version = version.substring (1);
    if (! isValidVersion (version.toStdString()) || ! juce::CharacterFunctions::isDigit (version[0]))
        return unusable();

    Result r;
    r.ok = true;
    r.answered = true;
    r.version = version;
    r.notes = found.release["name"].toString();
    // Only a page on GitHub's own site is shown; anything else the answer names is not.
    const juce::String origin = "https://" + config.githubWebHost;
    const auto link = found.release["html_url"].toString();
    if (isLinkOnOrigin (link.toStdString(), origin.toStdString()))
        r.url = link;
    else
        r.url = origin + "/" + config.repo + (config.tagPrefix.isEmpty() ? "/releases/latest" : "/releases");
    r.newer = isNewerVersion (config.version.toStdString(), version.toStdString());
    return r;
}
}
