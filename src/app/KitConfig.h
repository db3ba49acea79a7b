#pragma once

#include "appkit/UpdateChecker.h"
#include "appkit/VersionBadge.h"

#include <functional>
#include <memory>

// The maker's kit parts as this application configures them. The maker's site is a
// build setting (presets/MakerSite.h); the update check asks the maker's endpoint.
namespace vantor::app
{
// The update checker: the maker's endpoint for this product, its three settings keys,
// no automatic check (the interval is carried, nothing reads it), 5 s time-out.
quorvane::appkit::UpdateChecker::Config updateCheckerConfig (std::function<juce::PropertiesFile*()> settings);

// The application's emblem for the version panel, parsed from the built-in mark;
// null when it does not parse.
std::shared_ptr<const juce::Drawable> applicationEmblem();

// The version badge: the product, its links, this build's stamp, the libraries and
// the emblem (drawn centred into the painter's square; nothing without one).
quorvane::appkit::VersionBadge::Config versionBadgeConfig (std::shared_ptr<const juce::Drawable> emblem);
}
