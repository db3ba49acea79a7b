#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The strict reader for the small answers of the maker's update endpoint: one flat
// object of at most 32 members with unique keys whose values are strings, numbers,
// booleans or null. Everything else, however harmless it might look, rejects the
// whole answer, so nothing half-read is ever used.
namespace quorvane::appkit
{
struct JsonValue
{
    enum class Kind
    {
        string,
        integer, // a number without fraction or exponent
        real,    // a number with either; its value is not kept
        boolean,
        null
    };

    Kind kind = Kind::null;
    std::string text;         // string: well-formed UTF-8 without zero bytes
    std::int64_t integer = 0; // integer
    bool boolean = false;     // boolean
};

struct JsonMember
{
    std::string key; // as decoded, UTF-8
    JsonValue value;
};

struct JsonObject
{
    std::vector<JsonMember> members; // in the order of the text

    // The member named key, or null.
    const JsonValue* find (std::string_view key) const noexcept;
};

class JsonReader
{
public:
    static constexpr std::size_t maxMembers = 32;
    // Larger integers cannot be held exactly by every reader of such answers.
    static constexpr std::int64_t maxInteger = (std::int64_t (1) << 53) - 1;

    // The object that text holds (white space allowed around it), or nothing when
    // text is anything else.
    static std::optional<JsonObject> readObject (std::string_view text);

private:
    explicit JsonReader (std::string_view t) : text (t) {}

    bool object (JsonObject& out);
    bool value (JsonValue& out);
    bool string (std::string& out);
    bool escape (std::string& out);
    bool hexQuad (std::uint32_t& out);
    bool number (JsonValue& out);
    bool literal (std::string_view word);
    void skipWhiteSpace() noexcept;
    bool take (char c) noexcept;
    int peek() const noexcept;

    std::string_view text;
    std::size_t pos = 0;
};
}
