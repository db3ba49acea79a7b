// The version panel's update row: the check started by its button, the status or
// download line that reports it, and the automatic-check switch.
#include "appkit/VersionPanel.h"

#include "appkit/VersionPanelStyle.h"

namespace quorvane::appkit
{
using namespace panelstyle;

void VersionBadge::Panel::runCheck()
{
    if (badge == nullptr)
    {
        checkButton.setEnabled (false);
        return;
    }

    checkButton.setEnabled (false);
    statusLabel.setColour (juce::Label::textColourId, grey);
    statusLabel.setText (translate (texts::checkingForUpdates), juce::dontSendNotification);
    downloadLink.setVisible (false);
    statusLabel.setVisible (true);
    resized();

    // The panel may be closed before the answer comes: then it goes nowhere.
    const juce::Component::SafePointer<Panel> panel (this);
    badge->getUpdateChecker().check ([panel] (const UpdateChecker::Result& result) {
        if (panel != nullptr)
            panel->checkFinished (result);
    });
}

void VersionBadge::Panel::checkFinished (const UpdateChecker::Result& result)
{
    checkButton.setEnabled (true);
    if (badge != nullptr)
        badge->repaint();

    if (result.ok && result.newer)
    {
        showUpdateLink (result.version, juce::URL (result.url.isNotEmpty() ? result.url : releasePage));
        return;
    }
    if (result.ok)
    {
        latestShown = {};
        statusLabel.setColour (juce::Label::textColourId, upToDateGreen);
        statusLabel.setText (translate (texts::upToDate), juce::dontSendNotification);
    }
    else
    {
        // A failed check leaves a release already shown in place.
        if (latestShown.isNotEmpty())
        {
            showUpdateLink (latestShown, latestUrl);
            return;
        }
        statusLabel.setColour (juce::Label::textColourId, failedGrey);
        statusLabel.setText (translate (texts::checkFailed), juce::dontSendNotification);
    }
    downloadLink.setVisible (false);
    statusLabel.setVisible (true);
    resized();
}

void VersionBadge::Panel::showUpdateLink (const juce::String& version, const juce::URL& url)
{
    statusLabel.setVisible (false);
    const auto text = translate (release ? texts::updateAvailable : texts::latestRelease);
    downloadLink.setButtonText (substitute (text, { { "version", version } }));
    latestShown = version;
    latestUrl = juce::URL (url); // a copy moved in: see Link
    downloadLink.setAddress (url);
    downloadLink.setVisible (true);
    resized();
}

void VersionBadge::Panel::storeAutoCheck()
{
    if (badge == nullptr)
        return;
    const auto& checker = badge->getUpdateChecker().getConfig();
    auto* settings = checker.settings ? checker.settings() : nullptr;
    if (settings == nullptr)
        return;
    settings->setValue (checker.autoCheckKey, autoToggle.getToggleState());
    settings->saveIfNeeded();
}
}
