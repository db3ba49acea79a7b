// Texts and addresses the version panel derives from its configuration: the privacy
// note and the support link.
#include "appkit/VersionPanel.h"

namespace quorvane::appkit
{
juce::String VersionBadge::Panel::privacyNote (const juce::String& text, const juce::String& gitHubText, const juce::String& siteText) const
{
    if (text != gitHubText)
        return text;
    if (badge != nullptr)
    {
        const auto& checker = badge->getUpdateChecker().getConfig();
        if (checker.productId.isNotEmpty())
            return substitute (translate (siteText.toRawUTF8()), { { "site", releaseHost (checker) } });
    }
    return translate (gitHubText.toRawUTF8());
}

juce::URL VersionBadge::Panel::supportLinkUrl (const juce::String& from, const juce::String& address, const juce::String& format)
{
    juce::String slug;
    for (const auto c : from.toLowerCase())
    {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            slug += juce::String::charToString (c);
        else if (c == '-' && slug.isNotEmpty() && ! slug.endsWith ("-"))
            slug += "-";
    }
    if (slug.endsWith ("-"))
        slug = slug.dropLastCharacters (1);

    juce::String formatWord;
    for (const auto c : format.toLowerCase())
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            formatWord += juce::String::charToString (c);

    auto url = juce::URL (address);
    if (slug.isNotEmpty())
        url = url.withParameter ("from", slug);
    // This build runs on Linux.
    url = url.withParameter ("platform", "linux");
    if (formatWord.isNotEmpty())
        url = url.withParameter ("format", formatWord);
    return url;
}
}
