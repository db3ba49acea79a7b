#include "presets/IrMetadata.h"
#include "presets/PresetText.h"
#include "synth/Description.h"
#include "toml/Parser.h"
#include "toml/Writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace vantor;

namespace
{
const std::string defaultFragment =
    "cab=1&box=4x10&back=ported&horn=0&a=md421,-0.3,0,5,0&b=u47,-0.65,0,12,0&blend=0.35&align=1&invert=0&shift=0";

std::string fragmentOf (const std::function<void (State&)>& change)
{
    State s = defaultState();
    change (s);
    const CatalogueScope scope (nullptr);
    return shareFragment (s);
}

std::string pairsAfterShift (const std::string& fragment)
{
    const auto at = fragment.find ("&shift=0");
    return at == std::string::npos ? "?" : fragment.substr (at + 8);
}
}

TEST (ShareLink, DefaultSetting)
{
    const CatalogueScope scope (nullptr);
    EXPECT_EQ (shareFragment (defaultState()), defaultFragment);
    EXPECT_EQ (shareLink (defaultState()), std::string (productPage) + "#" + defaultFragment);
}

TEST (ShareLink, KeysFollowTheSetting)
{
    struct Case { const char* what; std::function<void (State&)> change; std::string expected; };
    const Case cases[] = {
        { "box not representative", [] (State& s) { s.box = "4x10-round"; },
          "cab=1&box=4x10-round&back=ported&horn=0&a=md421,-0.3,0,5,0&b=u47,-0.65,0,12,0&blend=0.35&align=1&invert=0&shift=0" },
        { "unknown box", [] (State& s) { s.box = "8x12-test"; },
          "cab=1&box=8x12-test&back=ported&horn=0&a=md421,-0.3,0,5,0&b=u47,-0.65,0,12,0&blend=0.35&align=1&invert=0&shift=0" },
        { "horn off", [] (State& s) { s.horn = false; s.hornDb = -6; },
          "cab=1&box=4x10&back=ported&horn=off&a=md421,-0.3,0,5,0&b=u47,-0.65,0,12,0&blend=0.35&align=1&invert=0&shift=0" },
        { "horn rounds", [] (State& s) { s.hornDb = -0.4; },
          defaultFragment },
        { "horn half away", [] (State& s) { s.hornDb = -5.5; },
          "cab=1&box=4x10&back=ported&horn=-6&a=md421,-0.3,0,5,0&b=u47,-0.65,0,12,0&blend=0.35&align=1&invert=0&shift=0" },
        { "mic B off, own model", [] (State& s) { s.micB.on = false; s.micA.model.clear(); },
          "cab=1&box=4x10&back=ported&horn=0&a=own,-0.3,0,5,0&blend=0.35&align=1&invert=0&shift=0" },
        { "mic A off", [] (State& s) { s.micA.on = false; s.micB.angle = 22.5; s.micB.distance = 0.1234; },
          "cab=1&box=4x10&back=ported&horn=0&b=u47,-0.65,0,12.3,22.5&blend=0.35&align=1&invert=0&shift=0" },
        { "options and switches",
          [] (State& s) { s.back = -3; s.speaker = "alnico"; s.wall = true; s.cone = "paper"; s.room = "hall";
                          s.align = false; s.invert = true; s.shift = -0.075; s.blend = 1.0; },
          "cab=1&box=4x10&back=own&speaker=alnico&wall=1&cone=paper&room=hall&horn=0&a=md421,-0.3,0,5,0"
          "&b=u47,-0.65,0,12,0&blend=1&align=0&invert=1&shift=-0.075" },
        { "back above the list", [] (State& s) { s.back = 9; s.micA.on = s.micB.on = false; },
          "cab=1&box=4x10&back=half&horn=0&blend=0.35&align=1&invert=0&shift=0" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (fragmentOf (c.change), c.expected) << c.what;
}

TEST (ShareLink, EqPairsOnlyWhereTheEqDiffersFromFlat)
{
    struct Case { const char* what; std::function<void (State&)> change; const char* tail; };
    const Case cases[] = {
        { "flat", [] (State&) {}, "" },
        { "off with a high-pass", [] (State& s) { s.eq.highPassHz = 80; }, "&eq=0&hpf=80,12" },
        { "on, otherwise flat", [] (State& s) { s.eq.on = true; }, "&eq=1" },
        { "slope alone", [] (State& s) { s.eq.highPassSlope = 24; }, "&eq=0&hpf=0,24" },
        { "low-pass rounds", [] (State& s) { s.eq.on = true; s.eq.lowPassHz = 9000.5; s.eq.lowPassSlope = 48; },
          "&eq=1&lpf=9001,48" },
        { "one bell", [] (State& s) { s.eq.bells[1].db = 2.5; }, "&eq=0&bell2=800,2.5,1" },
        { "all of it",
          [] (State& s) { s.eq.on = true; s.eq.highPassHz = 40; s.eq.highPassSlope = 6; s.eq.lowPassHz = 5000;
                          s.eq.bells[0] = { 120, -3, 0.7 }; s.eq.bells[2] = { 3500, 0, 1.25 }; },
          "&eq=1&hpf=40,6&lpf=5000,12&bell1=120,-3,0.7&bell3=3500,0,1.25" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (pairsAfterShift (fragmentOf (c.change)), c.tail) << c.what;
}

TEST (ShareLink, SettingTextCannotAddKeysOrEndTheLink)
{
    const auto fragment = fragmentOf ([] (State& s) {
        s.box = "a&b=c#d\ne";
        s.speaker = "x y,z";
        s.micA.model = "m,1&on=0";
        s.room = "\xC3\xA9";
    });
    EXPECT_EQ (fragment,
               "cab=1&box=a%26b%3Dc%23d%0Ae&back=ported&speaker=x%20y,z&room=%C3%A9&horn=0"
               "&a=m%2C1%26on%3D0,-0.3,0,5,0&b=u47,-0.65,0,12,0&blend=0.35&align=1&invert=0&shift=0");
}

TEST (ShareLink, BoxTextFollowsTheCatalogueInScope)
{
    PanelCatalogue own = panelCatalogue();
    // Make 4x10-round the representative of its layout in this catalogue only.
    own.layoutGroups.insert (own.layoutGroups.begin(), { "not-a-box", "4x10-round" });
    {
        const CatalogueScope scope (&own);
        EXPECT_EQ (boxText ("4x10-round"), "4x10");
        EXPECT_EQ (boxText ("4x10-classic"), "4x10-classic");
    }
    const CatalogueScope scope (nullptr);
    EXPECT_EQ (boxText ("4x10-classic"), "4x10");
    EXPECT_EQ (boxText ("4x10-round"), "4x10-round");
    EXPECT_EQ (boxText (""), "");

    State s = defaultState();
    s.box = "4x10-round";
    EXPECT_EQ (wavMetadata (s, {}, &own).comment, std::string (productPage) + "#" +
               "cab=1&box=4x10&back=ported&horn=0&a=md421,-0.3,0,5,0&b=u47,-0.65,0,12,0&blend=0.35&align=1&invert=0&shift=0");
}

TEST (IrMetadata, DefaultPresetRecord)
{
    const State s = defaultState();
    const PresetSelection selection { 1, "Default", stateToToml (s) };
    const auto meta = wavMetadata (s, selection, nullptr);
    EXPECT_EQ (meta.name, "Default");
    EXPECT_EQ (meta.artist, "Tallowmere");
    EXPECT_EQ (meta.software, "Bass Loftwright 0.6.2");
    EXPECT_EQ (meta.comment, std::string (productPage) + "#" + defaultFragment);
    EXPECT_EQ (meta.presetText, "name = \"Default\"\n\n" + stateToToml (s));
}

TEST (IrMetadata, NameIsThePresetOnlyWhileTheSettingMatchesIt)
{
    const State loaded = defaultState();
    const PresetSelection selection { 2, "BLUES \xC2\xB7 1x12 PORCH", stateToToml (loaded) };
    EXPECT_EQ (wavMetadata (loaded, selection, nullptr).name, selection.name);

    State changed = loaded;
    changed.blend = 0.5;
    const CatalogueScope scope (nullptr);
    const auto meta = wavMetadata (changed, selection, nullptr);
    EXPECT_EQ (meta.name, describeState (changed));
    EXPECT_EQ (meta.presetText.substr (0, meta.presetText.find ('\n')), "name = \"" + describeState (changed) + "\"");

    changed.blend = 0.35;
    EXPECT_EQ (wavMetadata (changed, selection, nullptr).name, selection.name);

    PresetSelection none = selection;
    none.stepKind = 0;
    EXPECT_EQ (wavMetadata (loaded, none, nullptr).name, describeState (loaded));
}

TEST (IrMetadata, NameLineEscapesTheName)
{
    EXPECT_EQ (presetNameLine ("Warm \"V\""), "name = \"Warm \\\"V\\\"\"");
    EXPECT_EQ (presetNameLine ("a\\b\nc\x01"), "name = \"a\\\\b\\nc\\u0001\"");

    const State s = defaultState();
    const auto meta = wavMetadata (s, { 3, "Warm \"V\"", stateToToml (s) }, nullptr);
    EXPECT_EQ (meta.name, "Warm \"V\"");
    EXPECT_EQ (meta.presetText.substr (0, meta.presetText.find ('\n')), "name = \"Warm \\\"V\\\"\"");
}

TEST (IrMetadata, SettingWithoutPresetTextCarriesNoPresetChunk)
{
    State s = defaultState();
    s.blend = std::numeric_limits<double>::quiet_NaN();
    const auto meta = wavMetadata (s, { 1, "Default", "" }, nullptr);
    EXPECT_EQ (meta.presetText, "");
    EXPECT_NE (meta.name, "Default"); // an empty text matches no baseline
}

TEST (IrMetadata, ExportedFileCarriesAReadablePresetChunk)
{
    State s = defaultState();
    s.eq.on = true;
    s.eq.bells[1].db = 2.5;
    const auto meta = wavMetadata (s, { 1, "Mine \"2\"", stateToToml (s) }, nullptr);
    const std::vector<float> ir { 1.0f, -0.5f, 0.25f };
    const auto file = writeWav (ir.data(), ir.data() + ir.size(), 48000, 24, &meta);

    // Walk the top-level chunks to the preset chunk, as a reader of our files would.
    std::string preset;
    for (size_t at = 12; at + 8 <= file.size();)
    {
        const std::string id (file.begin() + long (at), file.begin() + long (at + 4));
        const size_t size = size_t (file[at + 4]) | size_t (file[at + 5]) << 8 | size_t (file[at + 6]) << 16
                          | size_t (file[at + 7]) << 24;
        if (id == "vntr")
            preset.assign (file.begin() + long (at + 8), file.begin() + long (at + 8 + size - 1));
        at += 8 + size + (size % 2);
    }
    EXPECT_EQ (preset, meta.presetText);
    const auto back = stateFromToml (preset.data(), preset.size());
    ASSERT_TRUE (back.has_value());
    EXPECT_EQ (*back, s);
}

TEST (IrMetadata, PresetChunkReadsBackWithTheLongestNameItCanHold)
{
    namespace toml = quorvane::toml;
    const auto repeat = [] (const std::string& piece, std::size_t times) {
        std::string out;
        for (std::size_t i = 0; i < times; ++i)
            out += piece;
        return out;
    };
    const State plain = defaultState();
    State longCone = plain;
    longCone.cone = std::string (65530, 'c'); // the description grows past 64 KiB
    State wideCone = plain;
    wideCone.cone = repeat ("\xC3\xA9", 32765); // two bytes a character
    // A text within a few bytes of the reader's limit: no room for much of a name.
    State nearlyFull = plain;
    nearlyFull.box = std::string (65536, '\x01');
    nearlyFull.speaker = std::string (65536, '\x01');
    const std::size_t base = stateToToml (nearlyFull).size() + std::string ("cone = \"\"\n").size();

    struct Case
    {
        std::string what;
        State state;
        std::string presetName; // empty: the description names the IR
    };
    std::vector<Case> cases {
        { "long cone", longCone, {} },
        { "long cone of two-byte characters", wideCone, {} },
        { "long preset name", plain, repeat ("\xE2\x80\x9C", 25000) },
        { "preset name of control characters", plain, std::string (70000, '\x02') },
    };
    for (std::size_t slack = 0; slack < 30; slack += 3)
    {
        State s = nearlyFull;
        s.cone = std::string ((toml::maxTextBytes - slack - base) / 6, '\x01');
        cases.push_back ({ "nearly full, " + std::to_string (slack), s, {} });
    }

    int cut = 0, left = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const std::string text = stateToToml (c.state);
        ASSERT_FALSE (text.empty());
        const PresetSelection selection { c.presetName.empty() ? 0 : 3, c.presetName, text };
        const auto meta = wavMetadata (c.state, selection, nullptr);
        if (meta.presetText.empty())
        {
            // Left out only when even an empty name line makes the text unreadable.
            ++left;
            EXPECT_FALSE (toml::parse ("name = \"\"\n\n" + text, 0).ok());
            continue;
        }
        const auto back = stateFromToml (meta.presetText.data(), meta.presetText.size());
        ASSERT_TRUE (back.has_value());
        EXPECT_EQ (*back, c.state);

        const auto parsed = toml::parse (meta.presetText, 0);
        ASSERT_TRUE (parsed.ok());
        const auto* name = parsed.document().find ("name");
        ASSERT_NE (name, nullptr);
        const std::string kept = name->value.asString();
        EXPECT_EQ (meta.name.compare (0, kept.size(), kept), 0);
        if (kept.size() < meta.name.size())
        {
            // Cut at a character boundary, and one more character would not read back.
            ++cut;
            std::size_t next = kept.size() + 1;
            while (next < meta.name.size() && (static_cast<unsigned char> (meta.name[next]) & 0xC0) == 0x80)
                ++next;
            EXPECT_NE (static_cast<unsigned char> (meta.name[kept.size()]) & 0xC0, 0x80);
            EXPECT_FALSE (toml::parse (presetNameLine (meta.name.substr (0, next)) + "\n\n" + text, 0).ok());
        }
    }
    EXPECT_GE (cut, 4);
    EXPECT_GE (left, 1);
}
