// libFuzzer target for the text an update server controls: the strict JSON reader, the
// JSON grammar check made before the framework's parser reads a GitHub answer, and the
// cleaning of release notes (with the link and version rules applied to what the
// reader returns). Any input either is refused, or reads to an object that keeps the
// reader's promises, passes the grammar check and reads back the same once written out
// again; cleaned notes always keep theirs.
// Built and run by scripts/test.d/json-fuzz.sh (a .cc file, so appkit_tests leaves it out).

#include "appkit/JsonReader.h"
#include "appkit/JsonSyntax.h"
#include "appkit/ReleaseLinks.h"
#include "appkit/ReleaseNotes.h"
#include "appkit/Version.h"
#include "toml/Utf8.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

using namespace quorvane::appkit;

namespace
{
// Prints the broken promise and then traps, so libFuzzer takes the input as a crash and keeps it.
// It does not return, which is why the checks below can go on to use a value right after testing
// it.
[[noreturn]] void failure (const char* what)
{
    std::fprintf (stderr, "json fuzz: %s\n", what);
    __builtin_trap();
}

// Escapes just what JSON requires: the quote, the backslash and the bytes below 0x20. Other bytes
// pass through unchanged, so UTF-8 sequences reach the reader again exactly as it gave them out.
void writeString (std::string& out, const std::string& text)
{
    out += '"';
    for (const char c : text)
    {
        if (c == '"' || c == '\\')
        {
            out += '\\';
            out += c;
        }
        else if (static_cast<unsigned char> (c) < 0x20)
        {
            char escape[8];
            std::snprintf (escape, sizeof (escape), "\\u%04x", static_cast<unsigned char> (c));
            out += escape;
        }
        else
        {
            out += c;
        }
    }
    out += '"';
}

// Writes the members in their stored order and without spaces, since sameContent compares them
// position by position.
std::string write (const JsonObject& object)
{
    std::string out = "{";
    for (const auto& m : object.members)
    {
        // More than the opening brace means that a member came before this one and needs a comma
        // after it.
        if (out.size() > 1)
            out += ',';
        writeString (out, m.key);
        out += ':';
        switch (m.value.kind)
        {
            case JsonValue::Kind::string: writeString (out, m.value.text); break;
            case JsonValue::Kind::integer: out += std::to_string (m.value.integer); break;
            // A fixed number stands in for every real, as sameContent compares only its kind. An
            // integer must come back with its exact value.
            case JsonValue::Kind::real: out += "0.5"; break;
            case JsonValue::Kind::boolean: out += m.value.boolean ? "true" : "false"; break;
            case JsonValue::Kind::null: out += "null"; break;
        }
    }
    return out + "}";
}

// Compares the fields whatever the kind, so text, integer and boolean must also agree where the
// kind does not use them. The values of reals are not covered.
bool sameContent (const JsonObject& a, const JsonObject& b)
{
    if (a.members.size() != b.members.size())
        return false;
    for (std::size_t i = 0; i < a.members.size(); ++i)
    {
        const auto& x = a.members[i];
        const auto& y = b.members[i];
        if (x.key != y.key || x.value.kind != y.value.kind || x.value.text != y.value.text
            || x.value.integer != y.value.integer || x.value.boolean != y.value.boolean)
            return false;
    }
    return true;
}

// States the forbidden characters apart from the cleaning code: control characters except the
// newline (a tab counts as forbidden), zero-width space, byte order mark, line and paragraph
// separators, direction controls and tag characters.
bool isDropped (std::uint32_t cp)
{
    return (cp < 0x20 && cp != '\n') || (cp >= 0x7F && cp <= 0x9F) || cp == 0x061C || cp == 0x200B || cp == 0x200E
        || cp == 0x200F || (cp >= 0x2028 && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069) || cp == 0xFEFF
        || (cp >= 0xE0000 && cp <= 0xE007F);
}

void checkNotes (std::string_view text)
{
    const auto notes = cleanNotes (text);
    // This has to come first: the decoding loop below relies on well-formed sequences and does not
    // check them itself.
    if (! quorvane::toml::isWellFormedUtf8 (notes))
        failure ("cleaned notes are not well-formed UTF-8");
    if (! notes.empty() && (notes.front() == ' ' || notes.front() == '\n' || notes.back() == ' ' || notes.back() == '\n'))
        failure ("cleaned notes are not trimmed");
    std::size_t count = 0;
    const auto* p = reinterpret_cast<const unsigned char*> (notes.data());
    for (std::size_t i = 0; i < notes.size(); ++count)
    {
        const auto length = quorvane::toml::wellFormedUtf8Length (p + i, notes.size() - i);
        // Masks the length bits off the lead byte. For E2 80 8B the length is 3, so the mask is
        // 0x0F and leaves 2; the two following bytes make that 0x80 and then 0x200B, which
        // isDropped reports.
        std::uint32_t cp = length == 1 ? p[i] : p[i] & (0xFFu >> (length + 1));
        for (std::size_t k = 1; k < length; ++k)
            cp = (cp << 6) | (p[i + k] & 0x3Fu);
        if (isDropped (cp))
            failure ("cleaned notes keep a character that is dropped");
        i += length;
    }
    // The limit counts code points and not bytes, so notes in a non-Latin script may take several
    // times as many bytes.
    if (count > maxNoteCodePoints)
        failure ("cleaned notes are too long");
    if (cleanNotes (notes) != notes)
        failure ("cleaning is not a fixed point");
}

void checkText (const std::string& text)
{
    checkNotes (text);
    // An accepted link names the site's host, in any letter case, and no other.
    const std::string_view site = "https://tallowmere.example";
    if (isLinkOnOrigin (text, site))
    {
        std::string start = text.substr (0, site.size());
        for (auto& c : start)
            c = c >= 'A' && c <= 'Z' ? char (c - 'A' + 'a') : c;
        // After the host only the end of the text or the start of a path, query or fragment may
        // follow. A longer host name that merely begins like the site's has a dot or letter here
        // and fails, as does a port.
        const bool hostEnds = text.size() == site.size() || std::string_view ("/?#").find (text[site.size()]) != std::string_view::npos;
        if (start != site || ! hostEnds || text.size() > 2048)
            failure ("a link off the site was accepted");
    }
    // Holds in one direction only: a valid version need not be a plain one.
    if (isPlainVersion (text) && ! isValidVersion (text))
        failure ("a plain version is not a valid one");
    // Tests both directions at once. For "0.0.0" and for invalid text both sides are false; for a
    // valid "0.0.1" both are true.
    if (isNewerVersion ("0.0.0", text) != (isValidVersion (text) && parseVersion (text) != VersionNumbers {}))
        failure ("a release is newer than 0.0.0 exactly when it is valid and not 0.0.0");
}
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const std::string_view text (reinterpret_cast<const char*> (data), size);
    // The raw input goes through the cleaning too, so it also meets bytes that the reader would
    // refuse.
    checkNotes (text);

    // Runs before the reader's answer is known, so that refused input exercises the grammar check
    // as well. Its result counts only when the reader accepts.
    const bool strict = isStrictJson (text, 64);
    const auto object = JsonReader::readObject (text);
    if (! object)
        return 0;
    if (! strict || ! isStrictJson (text, 1))
        failure ("a flat object the reader takes does not pass the grammar check");
    if (object->members.size() > JsonReader::maxMembers)
        failure ("too many members");
    // Compares each key with those before it. The member limit checked above keeps this quadratic
    // search short.
    for (std::size_t i = 0; i < object->members.size(); ++i)
    {
        const auto& m = object->members[i];
        for (std::size_t j = 0; j < i; ++j)
            if (object->members[j].key == m.key)
                failure ("a duplicate key was accepted");
        for (const auto* s : { &m.key, &m.value.text })
            if (! quorvane::toml::isWellFormedUtf8 (*s) || s->find ('\0') != std::string::npos)
                failure ("a string is not well-formed UTF-8 without zero bytes");
        if (m.value.kind == JsonValue::Kind::integer
            && (m.value.integer > JsonReader::maxInteger || m.value.integer < -JsonReader::maxInteger))
            failure ("an integer beyond the limit was accepted");
        if (m.value.kind == JsonValue::Kind::string)
            checkText (m.value.text);
    }

    // Parses what write made of the accepted object. A refusal here means that the reader cannot
    // take its own output, and must be ruled out before the contents are compared.
    const auto again = JsonReader::readObject (write (*object));
    if (! again)
        failure ("a written object did not read back");
    if (! sameContent (*object, *again))
        failure ("the round trip changed the content");
    return 0;
}
