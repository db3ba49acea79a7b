#include "panel/MicIcons.h"

#include "panel/MicModels.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace
{
using vantor::iconSvg;


TEST (MicIcons, KnowsTheEightModelsAndTheirSolidForms)
{
    for (const char* model : testing_support::micModels)
    {
        EXPECT_NE (iconSvg (model), nullptr) << model;
        EXPECT_NE (iconSvg (std::string (model) + "-solid"), nullptr) << model;
    }
    for (const char* unknown : { "", "-solid", "nope", "nope-solid", "MD421", "md421-solid-solid", "md421 " })
        EXPECT_EQ (iconSvg (unknown), nullptr) << unknown;
}

TEST (MicIcons, AnswerTheSameTextEveryTime)
{
    EXPECT_EQ (iconSvg ("u87"), iconSvg (std::string ("u87")));
    const char* solid = iconSvg ("u87-solid");
    EXPECT_EQ (iconSvg ("u87-solid"), solid);
    EXPECT_NE (solid, iconSvg ("u87"));
}

// The silhouette is the picture with every opacity 1 and the white sheen black.
TEST (MicIcons, SolidFormIsAnOpaqueSilhouette)
{
    for (const char* model : testing_support::micModels)
    {
        std::string expected = iconSvg (model);
        expected = std::regex_replace (expected, std::regex ("(fill|stroke)-opacity=\"[^\"]*\""), "$1-opacity=\"1\"");
        expected = std::regex_replace (expected, std::regex ("#ffffff"), "#000000");
        EXPECT_EQ (iconSvg (std::string (model) + "-solid"), expected) << model;
    }
}

double numberAttribute (const juce::XmlElement& e, const char* name)
{
    return e.getStringAttribute (name).getDoubleValue();
}

// Each picture keeps to the conventions the drawing code and the screenshot mode rely
// on: the root attributes exactly, 13 to 21 plain shapes, black parts that the
// recolouring catches, white sheen without stroke.
TEST (MicIcons, PicturesKeepToTheArtworkConventions)
{
    const std::set<juce::String> shapes { "path", "rect", "circle", "ellipse" };
    const std::pair<const char*, const char*> rootAttributes[] {
        { "xmlns", "http://www.w3.org/2000/svg" }, { "viewBox", "0 0 36 96" }, { "fill", "none" },
        { "stroke", "#000000" }, { "stroke-width", "1.4" }, { "stroke-linecap", "round" },
        { "stroke-linejoin", "round" },
    };

    for (const char* model : testing_support::micModels)
    {
        SCOPED_TRACE (model);
        const auto svg = juce::XmlDocument::parse (juce::String::fromUTF8 (iconSvg (model)));
        ASSERT_NE (svg, nullptr);
        EXPECT_EQ (svg->getTagName(), "svg");
        EXPECT_EQ (svg->getNumAttributes(), (int) std::size (rootAttributes));
        for (const auto& [name, value] : rootAttributes)
            EXPECT_EQ (svg->getStringAttribute (name), value) << name;

        EXPECT_GE (svg->getNumChildElements(), 13);
        EXPECT_LE (svg->getNumChildElements(), 21);
        for (const auto* e : svg->getChildIterator())
        {
            SCOPED_TRACE (e->toString().toStdString());
            EXPECT_TRUE (shapes.count (e->getTagName()));
            const auto fill = e->getStringAttribute ("fill", "none");
            const auto stroke = e->getStringAttribute ("stroke", "#000000");
            EXPECT_TRUE (stroke == "#000000" || stroke == "none");
            if (fill == "#000000")
            {
                EXPECT_GE (numberAttribute (*e, "fill-opacity"), 0.12);
                EXPECT_LE (numberAttribute (*e, "fill-opacity"), 0.55);
            }
            else if (fill == "#ffffff")
            {
                EXPECT_GE (numberAttribute (*e, "fill-opacity"), 0.18);
                EXPECT_LE (numberAttribute (*e, "fill-opacity"), 0.22);
                EXPECT_EQ (stroke, "none");
            }
            else
            {
                EXPECT_EQ (fill, "none");
            }
            if (e->hasAttribute ("stroke-opacity"))
            {
                EXPECT_GE (numberAttribute (*e, "stroke-opacity"), 0.25);
                EXPECT_LE (numberAttribute (*e, "stroke-opacity"), 0.75);
            }
            if (e->hasAttribute ("stroke-width"))
            {
                EXPECT_GE (numberAttribute (*e, "stroke-width"), 0.6);
                EXPECT_LE (numberAttribute (*e, "stroke-width"), 1.4);
            }
        }
    }
}

// Upright and centred on x = 18, from the stem at y 3 down to about y 90.
TEST (MicIcons, PicturesStandUprightOnTheCentreLine)
{
    juce::ScopedJuceInitialiser_GUI gui;
    for (const char* model : testing_support::micModels)
    {
        SCOPED_TRACE (model);
        const auto drawable = juce::Drawable::createFromSVG (*juce::XmlDocument::parse (juce::String::fromUTF8 (iconSvg (model))));
        ASSERT_NE (drawable, nullptr);
        const auto bounds = drawable->getDrawableBounds();
        EXPECT_NEAR (bounds.getCentreX(), 18.0f, 0.5f);
        EXPECT_NEAR (bounds.getY(), 3.0f - 0.7f, 0.2f); // the stem's round cap
        EXPECT_GE (bounds.getBottom(), 87.0f);
        EXPECT_LE (bounds.getBottom(), 93.0f);
        EXPECT_LT (bounds.getWidth(), bounds.getHeight() / 2);
    }
}
}
