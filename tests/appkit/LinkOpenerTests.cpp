#include "appkit/LinkOpener.h"

#include <gtest/gtest.h>

#include <vector>

using namespace quorvane::appkit;

TEST (LinkOpener, OnlyWellFormedHttpsAddressesBecomeAnXdgOpenArgumentList)
{
    // No shell is involved: whatever the address holds stays one argument.
    for (const char* address : { "https://maker.example/quorvane/product", "HTTPS://maker.example",
                                 "https://maker.example/a;b$(reboot)`x`'q'" })
        EXPECT_EQ (browserCommand (juce::URL (address)), juce::StringArray ({ "xdg-open", address })) << address;

    for (const char* address : { "http://maker.example/", "file:///etc/passwd", "javascript:alert(1)",
                                 "mailto:someone@maker.example", "https://", "https:///path", "https:maker.example",
                                 "-https://maker.example", "https://maker.example/a b", "https://maker.example/\nx",
                                 "https://maker.example/\x7f", "" })
        EXPECT_TRUE (browserCommand (juce::URL (address)).isEmpty()) << address;
}

TEST (LinkOpener, RunsTheCommandOnlyForAcceptedAddresses)
{
    std::vector<juce::StringArray> run;
    bool starts = true;
    detail::setCommandRunner ([&] (const juce::StringArray& command) {
        run.push_back (command);
        return starts;
    });

    EXPECT_TRUE (openInBrowser (juce::URL ("https://maker.example/page")));
    EXPECT_FALSE (openInBrowser (juce::URL ("http://maker.example/page")));
    starts = false;
    EXPECT_FALSE (openInBrowser (juce::URL ("https://maker.example/other")));
    detail::setCommandRunner ({});

    ASSERT_EQ (run.size(), 2u);
    EXPECT_EQ (run[0], juce::StringArray ({ "xdg-open", "https://maker.example/page" }));
    EXPECT_EQ (run[1], juce::StringArray ({ "xdg-open", "https://maker.example/other" }));
}
