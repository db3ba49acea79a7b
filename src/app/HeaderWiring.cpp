#include "app/KitConfig.h"
#include "app/MainComponent.h"

#include "appkit/BuildInfo.h"
#include "appkit/EmbeddedTypeface.h"
#include "presets/Identity.h"

#include "CabData.h"

// The header, the version badge and the update checker as the main component builds
// and wires them.
namespace vantor::app
{
namespace
{
juce::String text (std::string_view s)
{
    return juce::String::fromUTF8 (s.data(), (int) s.size());
}
}

quorvane::appkit::UpdateChecker::Config updateCheckerConfig (std::function<juce::PropertiesFile*()> settings)
{
    quorvane::appkit::UpdateChecker::Config c;
    c.slug = text (productIdentity.slug);
    c.version = productVersion;
    c.settings = std::move (settings);
    c.lastSeenKey = "updateLastSeenLatest";
    c.lastCheckKey = "updateLastCheckEpoch";
    c.autoCheckKey = "updateAutoCheck";
    c.intervalMs = 86'400'000;
    c.timeoutMs = 5000;
    c.productId = text (productIdentity.productId);
    c.site = LOFTWRIGHT_MAKER_SITE;
    c.page = text (productIdentity.page);
    return c;
}

std::shared_ptr<const juce::Drawable> applicationEmblem()
{
    return juce::Drawable::createFromImageData (CabData::mark_svg, (size_t) CabData::mark_svgSize);
}

quorvane::appkit::VersionBadge::Config versionBadgeConfig (std::shared_ptr<const juce::Drawable> emblem)
{
    const auto& build = quorvane::appkit::buildInfo();
    const juce::String site = LOFTWRIGHT_MAKER_SITE;

    quorvane::appkit::VersionBadge::Config c;
    c.byline = "by " + text (productIdentity.maker);
    c.pageLink = text (productIdentity.page) + "?utm_source=" + text (productIdentity.slug) + "&utm_medium=app";
    c.siteLink = site;
    c.buildStamp = text (build.commit);
    c.buildTime = build.time;
    c.dirty = build.dirty;
    c.edition = "Freeware";
    c.libraries = { { "quorvane-core", "v0.61.2" },
                    { "quorvane-toml", "v0.3.0" },
                    { "quorvane-appkit", "v0.32.2" },
                    { "JUCE", juce::SystemStats::getJUCEVersion().fromFirstOccurrenceOf (" ", false, false) } };
    c.emblemPainter = [emblem] (juce::Graphics& g, float x, float y, float size) {
        if (emblem != nullptr)
            emblem->drawWithin (g, { x - size / 2, y - size / 2, size, size }, juce::RectanglePlacement::centred, 1.0f);
    };
    c.identity = productIdentity;
    c.supportLabel = "Feed the " + text (productIdentity.maker);
    c.supportLink = site + "/feed-the-tallowmere";
    return c;
}

Header::Presets MainComponent::headerPresets()
{
    return { [this] { return presets.presetMenuInput(); },
             [this] (const Header::Step& step) { presets.choosePreset (step); },
             [this] { presets.savePreset(); },
             [this] { presets.deleteUserPreset(); },
             [this] { presets.revertPreset(); },
             [this] { presets.showPresetsFolder(); },
             [this] { return presets.presetMenuInputAsListed(); } };
}

void MainComponent::wireHeader()
{
    versionBadge.setTypeface (quorvane::appkit::sharedTypeface());
    addChildComponent (versionBadge);
    header.onAbout = [this] { versionBadge.showAbout (nullptr); };
}

void MainComponent::refreshHeader()
{
    header.refresh();
}
}
