/*
 * Checks that string keys used as label texts and button titles in a view tree are replaced by
 * their translations, once by a direct call on a view and once through the localizer that runs
 * while an interface is loaded.
 */
#include "core/localization/ViewLocalization.h"

#include "platform/ui/Button.h"
#include "platform/ui/InterfaceLoader.h"
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

using orvelle::ViewLocalization;

// "_Loc_ALARM" is "Alarm" in the bundle's English strings table.

TEST(ViewLocalizationTest, NestedLabelsAndButtonsGetTheirTextsButNotTheOuterView) {
    // The outer view is itself a label holding a known key, which shows that localising starts at
    // its subviews and goes down through the plain view.
    auto outer = std::make_shared<ui::Label>();
    outer->setText("_Loc_ALARM");
    auto nested = std::make_shared<ui::View>();
    auto label = std::make_shared<ui::Label>();
    label->setText("_Loc_ALARM");
    auto button = std::make_shared<ui::Button>();
    button->setTitle("_Loc_ALARM");
    auto unknown = std::make_shared<ui::Label>();
    unknown->setText("_Loc_NoSuchKeyAnywhere");
    nested->addSubview(label);
    nested->addSubview(button);
    outer->addSubview(nested);
    outer->addSubview(unknown);
    ViewLocalization::localizeView(*outer);
    EXPECT_EQ(label->text(), "Alarm");
    EXPECT_EQ(button->title(), "Alarm");
    EXPECT_EQ(unknown->text(), "_Loc_NoSuchKeyAnywhere"); // a missing key shows as itself
    EXPECT_EQ(outer->text(), "_Loc_ALARM");
}

TEST(ViewLocalizationTest, LoadedInterfaceFilesAreLocalised) {
    ViewLocalization::localizeLoadedInterfaces();
    ui::OutletTable owner;
    auto objects = ui::InterfaceLoader::loadFromText(
        R"({"objects": [{"class": "View", "subviews": [{"class": "Button", "title": "_Loc_ALARM"}]}]})",
        &owner, "screen");
    // The localizer is shared by the process. It is cleared before the assertions, since a failed
    // ASSERT leaves the test at once.
    ui::InterfaceLoader::setLocalizer({});
    ASSERT_TRUE(objects) << objects.error().message();
    auto* button = dynamic_cast<ui::Button*>(objects->front()->subviews().front().get());
    ASSERT_TRUE(button);
    EXPECT_EQ(button->title(), "Alarm");
}
