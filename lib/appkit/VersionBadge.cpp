#include "appkit/VersionBadge.h"

#include "appkit/AboutOverlay.h"
#include "appkit/VersionPanel.h"

namespace quorvane::appkit
{
namespace
{
constexpr juce::uint32 restingVersionColour = 0xff8a8a92;
constexpr float versionShare = 0.56f; // of the badge's height, for the version line

juce::String productNameFor (const VersionBadge::Config& config)
{
    if (config.product.isNotEmpty() || ! config.identity)
        return config.product;
    const auto name = config.identity->product;
    return juce::String::fromUTF8 (name.data(), (int) name.size()).replace ("'", juce::String::charToString (0x2019));
}

VersionBadge::Config withProductName (VersionBadge::Config config)
{
    config.product = productNameFor (config);
    return config;
}
}

juce::String withVPrefix (const juce::String& text)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty())
        return {};
    const auto first = trimmed[0];
    if (first == 'v' || first == 'V')
        return "v" + trimmed.substring (1);
    if (first >= '0' && first <= '9')
        return "v" + trimmed;
    return trimmed;
}

bool knownNewerRelease (const UpdateChecker& checker)
{
    const auto& config = checker.getConfig();
    auto* file = config.settings ? config.settings() : nullptr;
    if (file == nullptr)
        return false;
    const auto stored = file->getValue (config.lastSeenKey);
    return stored.isNotEmpty() && isNewerVersion (config.version.toStdString(), stored.toStdString());
}

VersionBadge::VersionBadge (UpdateChecker& checker, Config c, juce::String f)
    : updateChecker (checker), config (withProductName (std::move (c))), format (std::move (f))
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setTooltip (substitute (translate (texts::badgeTooltip), { { "product", config.product },
                                                                 { "version", withVPrefix (updateChecker.getConfig().version) },
                                                                 { "format", format } }));
}

VersionBadge::~VersionBadge()
{
    overlay.reset();
}

void VersionBadge::setTypeface (juce::Typeface::Ptr newTypeface)
{
    typeface = std::move (newTypeface);
}

std::unique_ptr<VersionBadge::Panel> VersionBadge::makePanel()
{
    return std::make_unique<Panel> (*this, config, format, typeface);
}

void VersionBadge::mouseUp (const juce::MouseEvent& e)
{
    if (getLocalBounds().contains (e.getPosition()))
        togglePanel();
}

void VersionBadge::togglePanel()
{
    auto panel = makePanel();
    auto* top = getTopLevelComponent();
    auto& box = top != nullptr && top != this
                  ? juce::CallOutBox::launchAsynchronously (std::move (panel), top->getLocalArea (this, getLocalBounds()), top)
                  : juce::CallOutBox::launchAsynchronously (std::move (panel), getScreenBounds(), nullptr);
    box.setLookAndFeel (&getLookAndFeel());
}

void VersionBadge::showAbout (juce::Component* parent, Page)
{
    if (parent == nullptr)
        parent = getTopLevelComponent();
    if (parent == nullptr || parent == this)
    {
        togglePanel();
        return;
    }

    overlay.reset();
    overlay = std::make_unique<AboutOverlay> (makePanel(), *parent);

    // Closing is posted, so the overlay is never deleted inside one of its own (or its
    // panel's) event handlers, and reaches the badge only while both still exist. It
    // closes only the overlay it was made for, not one opened after it.
    const juce::Component::SafePointer<VersionBadge> badge (this);
    const juce::Component::SafePointer<juce::Component> opened (overlay.get());
    const auto close = [badge, opened] {
        juce::MessageManager::callAsync ([badge, opened] {
            if (badge != nullptr && opened != nullptr && badge->overlay.get() == opened.getComponent())
                badge->overlay.reset();
        });
    };
    overlay->getPanel().showInOverlay (close);
    overlay->onClose = close;

    overlay->setLookAndFeel (&getLookAndFeel());
    parent->addAndMakeVisible (*overlay);
    overlay->toFront (true);
    overlay->grabKeyboardFocus();
}

void VersionBadge::paint (juce::Graphics& g)
{
    const bool newer = knownNewerRelease (updateChecker);
    const auto area = getLocalBounds().toFloat();
    const auto version = withVPrefix (updateChecker.getConfig().version);
    const juce::Font versionFont (14.0f, juce::Font::bold);

    g.setFont (versionFont);
    g.setColour (newer ? config.accentColour : juce::Colour (restingVersionColour));
    g.drawText (version, area.withHeight (versionShare * area.getHeight()), juce::Justification::centredLeft, false);

    g.setFont (juce::Font (10.0f, juce::Font::bold));
    g.setColour (config.lineColour.withAlpha (0.9f));
    g.drawText (format, area.withTrimmedTop (versionShare * area.getHeight()), juce::Justification::centredLeft, false);

    if (newer)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (versionFont, version, 0.0f, 0.0f);
        const auto width = glyphs.getBoundingBox (0, -1, true).getWidth();
        g.setColour (config.highlightColour);
        g.fillEllipse (juce::Rectangle<float> (6.0f, 6.0f).withCentre ({ area.getX() + width + 7.0f, area.getY() + 0.28f * area.getHeight() }));
    }
}
}
