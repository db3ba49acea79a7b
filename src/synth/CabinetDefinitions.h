#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

// The built-in cabinet definitions: a plain text of "[name]" sections holding
// "key = value" lines, where a section may lay other sections under itself with
// "inherit = a, b, ...". Values stay text here; the Cab reader turns them into numbers.
namespace vantor::synth
{
// Keys and values of one section, or of a section with its inherit chain resolved.
using KeyMap = std::map<std::string, std::string>;

struct Section
{
    std::string name;
    KeyMap keys;
};

// The parsed text: its sections in text order. A header given twice gives two sections.
struct Definitions
{
    std::vector<Section> sections;
};

// Removes spaces, tabs and carriage returns at both ends.
std::string trim (std::string_view text);

// Parses a definitions text. Option overlays ("[option <a>:<b>]") are applied to the
// sections named <b> when <a> is among `activeOptions`, and dropped in any case.
Definitions parseDefinitions (std::string_view text,
                              const std::vector<std::string>& activeOptions = {});

// The section `name` with everything it inherits laid under it, left to right; its
// own keys win. Inherit chains are followed 8 levels deep at most, which also ends
// cycles. A name no section has gives an empty map.
KeyMap resolveSection (const Definitions& definitions, const std::string& name, int depth = 0);

// The built-in definitions text, as compiled into the program.
std::string_view builtInDefinitionsText();

// The built-in definitions, parsed once per process under a lock on first use.
// The result stays valid and unchanged until the process exits.
const Definitions& loadDefinitions();
}
