// The version panel's libraries table: one row per library with its build stamp (tag,
// state, commit, build time), the table's columns and the text a click copies.
#include "appkit/VersionPanel.h"

#include "appkit/VersionPanelStyle.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>

namespace quorvane::appkit
{
namespace
{
using namespace panelstyle;

bool isLeapYear (juce::int64 year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth (juce::int64 year, int month)
{
    constexpr int days[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    return month == 2 && isLeapYear (year) ? 29 : days[month - 1];
}

// Days from 1970-01-01 to that date in the proleptic Gregorian calendar.
juce::int64 daysFromCivil (juce::int64 y, int m, int d)
{
    y -= m <= 2 ? 1 : 0;
    const juce::int64 era = (y >= 0 ? y : y - 399) / 400;
    const juce::int64 yearOfEra = y - era * 400;
    const juce::int64 dayOfYear = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const juce::int64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

juce::String twoDigits (int value)
{
    return juce::String (value).paddedLeft ('0', 2);
}

// "UTC", "UTC+1", "UTC+5:30", "UTC-3".
juce::String zoneText (long offsetSeconds)
{
    if (std::abs (offsetSeconds) < 60)
        return "UTC";
    const long minutes = std::abs (offsetSeconds) / 60;
    auto text = juce::String ("UTC") + (offsetSeconds > 0 ? "+" : "-") + juce::String (minutes / 60);
    if (minutes % 60 != 0)
        text += ":" + twoDigits ((int) (minutes % 60));
    return text;
}

// The text padded with blanks to `width` characters.
juce::String padded (const juce::String& text, int width)
{
    return text + juce::String::repeatedString (" ", std::max (width - text.length(), 0));
}
}

VersionBadge::BuildStamp VersionBadge::Panel::parseBuildStamp (const juce::String& version)
{
    BuildStamp stamp;
    const auto text = version.trim();
    const auto word = text.upToFirstOccurrenceOf (" ", false, false);
    stamp.tag = word.upToFirstOccurrenceOf ("-", false, false);
    if (text.containsIgnoreCase ("(local)"))
        stamp.state = "local";
    if (word.endsWithIgnoreCase ("-dirty"))
        stamp.state = stamp.state == "local" ? "local+dirty" : "dirty";
    const int commitAt = word.lastIndexOf ("-g");
    if (commitAt > 0)
        stamp.commit = word.substring (commitAt + 1).upToFirstOccurrenceOf ("-", false, false);
    return stamp;
}

juce::String VersionBadge::Panel::buildTimeText (juce::int64 buildTime)
{
    const auto digits = juce::String (buildTime);
    if (buildTime < 10'000'000'000'000 || buildTime > 99'999'999'999'999)
        return digits;

    const juce::int64 year = buildTime / 10'000'000'000;
    const int month = (int) (buildTime / 100'000'000 % 100);
    const int day = (int) (buildTime / 1'000'000 % 100);
    const int hour = (int) (buildTime / 10'000 % 100);
    const int minute = (int) (buildTime / 100 % 100);
    const int second = (int) (buildTime % 100);
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth (year, month) || hour >= 24 || minute >= 60 || second >= 60)
        return digits;

    const auto seconds = (std::time_t) (daysFromCivil (year, month, day) * 86400 + hour * 3600 + minute * 60 + second);
    std::tm local {};
    if (localtime_r (&seconds, &local) == nullptr)
        return digits;
    return juce::String ((juce::int64) local.tm_year + 1900) + "-" + twoDigits (local.tm_mon + 1) + "-" + twoDigits (local.tm_mday)
         + " " + twoDigits (local.tm_hour) + ":" + twoDigits (local.tm_min) + " (" + zoneText (local.tm_gmtoff) + ")";
}

void VersionBadge::Panel::buildTable (const UpdateChecker::Config& checker)
{
    std::vector<Library> libraries;
    libraries.push_back ({ config.product, checker.version, checker.productId.isEmpty() ? checker.repo : juce::String(), {}, {} });
    if (config.coreVersion.isNotEmpty())
        libraries.push_back ({ config.coreName.trimEnd(), config.coreVersion, config.coreRepository, {}, {} });
    libraries.insert (libraries.end(), config.libraries.begin(), config.libraries.end());

    for (const auto& library : libraries)
    {
        auto stamp = parseBuildStamp (library.version);
        if (library.commit.isNotEmpty())
            stamp.commit = library.commit;
        if (library.state.isNotEmpty())
            stamp.state = library.state;
        stamps.push_back (stamp);
    }

    // The product row tells this build: its tag is the release it was built from, and
    // what the application knows of its commit and working tree wins.
    auto& product = stamps.front();
    const auto v = withVPrefix (checker.version);
    const auto core = v.upToFirstOccurrenceOf ("-", false, false).upToFirstOccurrenceOf ("+", false, false);
    product.tag = isValidVersion (core.toStdString()) ? core : v;
    // A version such as "v1.2" is its own tag but no plain release.
    release = product.tag == v && isValidVersion (v.toStdString());
    if (config.dirty)
        product.state = "dirty";
    if (config.buildStamp.isNotEmpty())
        product.commit = "g" + config.buildStamp;
    product.time = buildTimeText (config.buildTime);

    for (std::size_t i = 0; i < libraries.size(); ++i)
    {
        const auto& library = libraries[i];
        const auto& stamp = stamps[i];
        auto* row = rows.add (new LibraryRow());
        setupLabel (row->name, library.name, i == 0 ? config.textColour : grey);
        if (library.repository.isNotEmpty() && stamp.tag.isNotEmpty())
            setupLink (row->tagLink, stamp.tag, juce::URL (gitHubWeb + library.repository + "/releases/tag/" + stamp.tag));
        else
            setupLabel (row->tag, stamp.tag, grey);
        setupLabel (row->state, stamp.state, dim);
        if (library.repository.isNotEmpty() && stamp.commit.isNotEmpty())
        {
            const auto hash = stamp.commit.startsWith ("g") ? stamp.commit.substring (1) : stamp.commit;
            setupLink (row->commitLink, stamp.commit, juce::URL (gitHubWeb + library.repository + "/commit/" + hash));
            row->commitLink.setColour (juce::HyperlinkButton::textColourId, dim.brighter (0.35f));
        }
        else
        {
            setupLabel (row->commit, stamp.commit, dim);
        }
        setupLabel (row->time, stamp.time, dim);
        row->tagLink.open = row->commitLink.open = [this] (const juce::URL& address) { launch (address); };
    }

    // Columns: name, tag, state, commit, time, each as wide as its widest text.
    std::array<juce::StringArray, 5> columns;
    for (std::size_t i = 0; i < libraries.size(); ++i)
    {
        const std::array<juce::String, 5> cells { libraries[i].name, stamps[i].tag, stamps[i].state, stamps[i].commit, stamps[i].time };
        for (std::size_t c = 0; c < cells.size(); ++c)
            columns[c].add (cells[c]);
    }

    int x = 0;
    std::array<int, 5> longest {};
    for (std::size_t c = 0; c < columns.size(); ++c)
    {
        float widest = 0.0f;
        for (const auto& text : columns[c])
        {
            widest = std::max (widest, measureText (sans13(), text));
            longest[c] = std::max (longest[c], text.length());
        }
        const int w = (int) std::ceil (widest);
        columnX[c] = x;
        columnWidth[c] = w > 0 ? w + 10 : 0;
        x += w > 0 ? w + 24 : 0;
    }
    tableWidth = std::max (x, 14) - 14;

    // The copied table: columns padded to their longest text plus two blanks; a state
    // or commit column that is empty in every row takes no room.
    juce::StringArray lines;
    for (std::size_t i = 0; i < libraries.size(); ++i)
    {
        juce::String line;
        for (std::size_t c = 0; c < 4; ++c)
        {
            const bool takesRoom = c < 2 || longest[c] > 0;
            line += takesRoom ? padded (columns[c][(int) i], longest[c] + 2) : juce::String();
        }
        lines.add ((line + columns[4][(int) i]).trimEnd());
    }
    copyText = lines.joinIntoString ("\n");
}
}
