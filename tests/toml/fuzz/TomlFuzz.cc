// libFuzzer target: any input either fails with a proper error, or parses to a document
// that writes, parses back to the same content, and writes again to the same text.
// Built and run by scripts/test.d/toml-fuzz.sh (a .cc file, so toml_tests leaves it out).

#include "toml/Parser.h"
#include "toml/Writer.h"
#include "TomlCompare.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

using namespace quorvane::toml;

namespace
{
[[noreturn]] void failure (const char* what)
{
    std::fprintf (stderr, "toml fuzz: %s\n", what);
    __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto first = parse (reinterpret_cast<const char*> (data), size, 3);
    if (! first.ok())
    {
        const auto& e = first.error();
        if (e.code < 0 || e.code > 31 || e.line < 1 || e.column < 1)
            failure ("error out of range");
        return 0;
    }

    const auto& document = first.document();
    Writer writer;
    writeTable (writer, document, {}, 0);
    if (writer.failed)
        failure ("a parsed document did not write");
    SizeCheck check;
    checkTable (check, document, 0, 0);
    if (check.failed || check.size != writer.text.size() || check.count != writer.count)
        failure ("the write check disagrees with the writer");
    if (document.entries.empty() != writer.text.empty())
        failure ("empty text for a non-empty document");

    const auto second = parse (writer.text);
    if (! second.ok())
        failure ("written text did not parse");
    if (! testing::sameContent (document, second.document()))
        failure ("round trip changed the content");
    if (toText (second.document()) != writer.text)
        failure ("writing is not a fixed point");
    return 0;
}
