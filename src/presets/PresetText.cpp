#include "presets/PresetText.h"
#include "presets/BackTexts.h"

#include "toml/Value.h"
#include "toml/Writer.h"

#include <cmath>
#include <cstdint>

namespace vantor
{
namespace
{
namespace toml = quorvane::toml;

// A double as a decimal with `places` digits: the scaled magnitude rounded half away
// from zero, the sign restored, and a minus kept on a value that rounds to zero.
// A value with no such form gets zero places, which the writer refuses.
toml::Decimal toDecimal (double value, int places)
{
    double scale = 1.0;
    for (int i = 0; i < places; ++i)
        scale *= 10.0;
    const double magnitude = std::round (std::fabs (value) * scale);
    toml::Decimal d;
    if (! (magnitude <= double (toml::Decimal::maxMantissa))) // also NaN
    {
        d.places = 0;
        return d;
    }
    d.places = static_cast<std::uint8_t> (places);
    const auto m = static_cast<std::int64_t> (magnitude);
    d.mantissa = std::signbit (value) ? -m : m;
    d.negativeZero = m == 0 && std::signbit (value);
    return d;
}

// Rounded half away from zero; nothing when the value has no 64-bit integer form.
std::optional<std::int64_t> toInteger (double value)
{
    const double r = std::round (value);
    if (! (r >= -9223372036854775808.0 && r < 9223372036854775808.0))
        return std::nullopt;
    return static_cast<std::int64_t> (r);
}

bool allFinite (const State& s)
{
    const double values[] = { s.hornDb, s.blend, s.shift,
                              s.micA.x, s.micA.y, s.micA.distance, s.micA.angle,
                              s.micB.x, s.micB.y, s.micB.distance, s.micB.angle,
                              s.eq.highPassHz, s.eq.lowPassHz,
                              s.eq.bells[0].hz, s.eq.bells[0].db, s.eq.bells[0].q,
                              s.eq.bells[1].hz, s.eq.bells[1].db, s.eq.bells[1].q,
                              s.eq.bells[2].hz, s.eq.bells[2].db, s.eq.bells[2].q };
    for (double v : values)
        if (! std::isfinite (v))
            return false;
    return true;
}

void put (toml::Table& t, const char* key, toml::Value v)
{
    t.insert (key, std::move (v));
}

// An absent model line reads as the member default: empty for microphone A but "u87"
// for microphone B, so B's empty model (the box's own microphone) is written out.
toml::Table micTable (const MicPlacement& m, bool writeEmptyModel)
{
    toml::Table t;
    put (t, "on", toml::Value::makeBoolean (m.on));
    if (! m.model.empty() || writeEmptyModel)
        put (t, "model", toml::Value::makeString (m.model));
    put (t, "x", toml::Value::makeDecimal (toDecimal (m.x, 3)));
    put (t, "y", toml::Value::makeDecimal (toDecimal (m.y, 3)));
    put (t, "distance", toml::Value::makeDecimal (toDecimal (m.distance, 3)));
    put (t, "angle", toml::Value::makeDecimal (toDecimal (m.angle, 1)));
    return t;
}

std::optional<toml::Table> eqTable (const EqBlock& eq)
{
    const auto highPass = toInteger (eq.highPassHz);
    const auto lowPass = toInteger (eq.lowPassHz);
    if (! highPass || ! lowPass)
        return std::nullopt;
    toml::Table t;
    put (t, "on", toml::Value::makeBoolean (eq.on));
    put (t, "high_pass", toml::Value::makeInteger (*highPass));
    put (t, "low_pass", toml::Value::makeInteger (*lowPass));
    put (t, "high_pass_slope", toml::Value::makeInteger (eq.highPassSlope));
    put (t, "low_pass_slope", toml::Value::makeInteger (eq.lowPassSlope));
    for (int i = 0; i < 3; ++i)
    {
        const auto& bell = eq.bells[size_t (i)];
        const auto hz = toInteger (bell.hz);
        if (! hz)
            return std::nullopt;
        toml::Table b;
        put (b, "hz", toml::Value::makeInteger (*hz));
        put (b, "db", toml::Value::makeDecimal (toDecimal (bell.db, 1)));
        put (b, "q", toml::Value::makeDecimal (toDecimal (bell.q, 2)));
        put (t, ("bell" + std::to_string (i + 1)).c_str(), toml::Value::makeTable (std::move (b)));
    }
    return t;
}

// Whether the EQ's values as the text writes them (whole numbers and decimals rounded)
// are the flat EQ's. Deciding on the values as stored would write a table for a 0.4 Hz
// high-pass that reads back as none, so the text would change on its next write.
bool writesFlatEq (const EqBlock& eq)
{
    const EqBlock flat;
    const auto sameInteger = [] (double value, double reference) {
        const auto written = toInteger (value);
        return written && double (*written) == reference;
    };
    const auto sameDecimal = [] (double value, int places, double reference) {
        const auto written = toDecimal (value, places);
        return written.places == places && written.toDouble() == reference;
    };
    if (eq.on != flat.on || ! sameInteger (eq.highPassHz, flat.highPassHz) || ! sameInteger (eq.lowPassHz, flat.lowPassHz)
        || eq.highPassSlope != flat.highPassSlope || eq.lowPassSlope != flat.lowPassSlope)
        return false;
    for (std::size_t i = 0; i < 3; ++i)
    {
        const auto& band = eq.bells[i];
        const auto& reference = flat.bells[i];
        if (! sameInteger (band.hz, reference.hz) || ! sameDecimal (band.db, 1, reference.db)
            || ! sameDecimal (band.q, 2, reference.q))
            return false;
    }
    return true;
}
}

bool isFlatEq (const EqBlock& eq)
{
    return eq == EqBlock {};
}

std::string stateToToml (const State& state)
{
    // A non-finite number has no text form; an empty result is the one failure.
    if (! allFinite (state))
        return {};
    const auto hornDb = toInteger (state.hornDb);
    if (! hornDb)
        return {};

    toml::Table root;
    put (root, "vantor", toml::Value::makeInteger (1));
    put (root, "box", toml::Value::makeString (state.box));
    const int back = state.back < -1 ? -1 : state.back > 3 ? 3 : state.back;
    put (root, "back", toml::Value::makeString (backTexts[back + 1]));
    if (! state.speaker.empty())
        put (root, "speaker", toml::Value::makeString (state.speaker));
    if (state.wall)
        put (root, "wall", toml::Value::makeBoolean (true));
    if (! state.cone.empty())
        put (root, "cone", toml::Value::makeString (state.cone));
    if (! state.room.empty())
        put (root, "room", toml::Value::makeString (state.room));
    put (root, "horn", toml::Value::makeBoolean (state.horn));
    put (root, "horn_db", toml::Value::makeInteger (*hornDb));
    put (root, "blend", toml::Value::makeDecimal (toDecimal (state.blend, 3)));
    put (root, "align", toml::Value::makeBoolean (state.align));
    put (root, "invert", toml::Value::makeBoolean (state.invert));

    toml::Table micA = micTable (state.micA, false);
    toml::Table micB = micTable (state.micB, true);
    put (micB, "shift", toml::Value::makeDecimal (toDecimal (state.shift, 3)));

    std::optional<toml::Table> eq;
    if (! writesFlatEq (state.eq))
    {
        eq = eqTable (state.eq);
        if (! eq)
            return {};
    }

    // The microphone tables are written under their own headers, with no header for
    // the "mic" table that holds them. Writing them directly (rather than removing a
    // "[mic]" line from the text afterwards) keeps string values out of reach.
    toml::Writer writer;
    toml::writeTable (writer, root, "", 0);
    toml::writeHeader (writer, "mic.a", false);
    toml::writeTable (writer, micA, "mic.a", 2);
    toml::writeHeader (writer, "mic.b", false);
    toml::writeTable (writer, micB, "mic.b", 2);
    if (eq)
    {
        toml::writeHeader (writer, "eq", false);
        toml::writeTable (writer, *eq, "eq", 1);
    }
    if (writer.failed)
        return {};
    return std::move (writer.text);
}
}
