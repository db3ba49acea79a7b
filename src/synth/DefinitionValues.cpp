/*
 * Looks up a key's text and cuts it into numbers, which the list readers then group in order. All
 * number parsing goes through readNumber, so text without a number becomes 0 rather than an error.
 */
#include "synth/DefinitionValues.h"

#include "synth/NumberText.h"

namespace vantor::synth
{
namespace
{
// Null means the key is absent, which callers must tell apart from an empty value. The pointer
// refers to the map's own string, so it lasts only as long as that entry.
const std::string* valueOf (const KeyMap& keys, const std::string& key)
{
    const auto found = keys.find (key);
    return found == keys.end() ? nullptr : &found->second;
}
}

double readNumber (std::string_view value)
{
    return parseNumberPrefix (value).value_or (0.0);
}

std::vector<double> splitList (std::string_view value)
{
    std::vector<double> numbers;
    size_t start = 0;
    // Runs one step past the end so that the last token is closed like the others: "1/2,,3" gives
    // 1, 2, 3.
    for (size_t i = 0; i <= value.size(); ++i)
    {
        if (i < value.size() && value[i] != ' ' && value[i] != ',' && value[i] != '/')
            continue;
        if (i > start)
            numbers.push_back (readNumber (value.substr (start, i - start)));
        start = i + 1;
    }
    return numbers;
}

std::vector<Point2> pairList (const KeyMap& keys, const std::string& key)
{
    std::vector<Point2> pairs;
    const auto* value = valueOf (keys, key);
    if (value == nullptr)
        return pairs;
    // The separators are interchangeable here, so pairs form purely by position: "1/2, 3/4, 5"
    // gives (1, 2) and (3, 4).
    const auto numbers = splitList (*value);
    for (size_t i = 0; i + 1 < numbers.size(); i += 2)
        pairs.push_back ({ numbers[i], numbers[i + 1] });
    return pairs;
}

Range rangeValue (const KeyMap& keys, const std::string& key, double low, double high)
{
    const auto* value = valueOf (keys, key);
    if (value == nullptr)
        return { low, high };
    const std::string_view text (*value);
    // The ends are kept in written order, not sorted, and a missing end reads as 0: "..5" gives
    // 0..5.
    if (const auto dots = text.find (".."); dots != std::string_view::npos)
        return { readNumber (text.substr (0, dots)), readNumber (text.substr (dots + 2)) };
    const double both = readNumber (text);
    return { both, both };
}

std::vector<std::array<double, 3>> tripleList (const KeyMap& keys, const std::string& key)
{
    std::vector<std::array<double, 3>> triples;
    const auto* value = valueOf (keys, key);
    if (value == nullptr || *value == "none")
        return triples;
    const auto numbers = splitList (*value);
    for (size_t i = 0; i + 2 < numbers.size(); i += 3)
        triples.push_back ({ numbers[i], numbers[i + 1], numbers[i + 2] });
    return triples;
}
}
