/*
 * Checks the helpers of Tools: stripping comments from text, naming device models, making screens
 * by class name and finding the view being edited. Those are called without an object, while the
 * visible item and the launch counts belong to the one object Tools::Instance() hands out, so they
 * outlive the test that set them. The launch test also goes through the DataSource store, which it
 * fills before calling appStart().
 */
#include "core/tools/Tools.h"

#include "core/settings/DataSource.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/ControllerRegistry.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using orvelle::DataSource;
using orvelle::Tools;

TEST(ToolsTest, CommentsAreStrippedBlockFirstThenLineComments) {
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"a /* b */ c", "a  c"},
        {"/* one */x/* two */", "x"},
        {"a // b\nc", "a \nc"},
        {"a // b", "a // b"}, // no line break: the comment has no end and stays
        {"a /* b", "a /* b"}, // an open block stays, and stops only its own pass
        {"a /* b\nc // d */ e // f\ng", "a  e \ng"},
        {"x // y /* z */\nw", "x \nw"}, // the block inside the line comment goes first
        {"/* a */ /* b", " /* b"},
        {"url http://example/ ok\n", "url http:\n"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Tools::removeCPPStyleCommentsFromString(c.text), c.expected) << c.text;
}

TEST(ToolsTest, ModelNamesComeFromTheTableElseTheIdentifier) {
    EXPECT_EQ(Tools::platformExpanded("iPad2,1"), "iPad 2 WiFi");
    EXPECT_EQ(Tools::platformExpanded("i386"), "Simulator");
    EXPECT_EQ(Tools::platformExpanded("x86_64"), "x86_64");
    EXPECT_FALSE(Tools::platform().empty());
    EXPECT_FALSE(Tools::haveGameCenter());
    EXPECT_TRUE(Tools::isIPad());
}

TEST(ToolsTest, TheVisibleItemIsClearedOnlyByItsOwnDisappearance) {
    Tools& tools = Tools::Instance();
    auto first = std::make_shared<int>(1);
    auto second = std::make_shared<int>(2);
    tools.itemAppear(first);
    tools.itemAppear(second);
    // When one screen replaces another, the new one can appear before the old one disappears; this
    // late call must leave second in place.
    tools.itemDisappear(first);
    EXPECT_EQ(tools.visibleItem(), second);
    tools.itemDisappear(second);
    EXPECT_EQ(tools.visibleItem(), nullptr);
}

TEST(ToolsTest, AppStartCountsTheLaunchAndKeepsTheVersionInTheStore) {
    testing_support::TemporaryHome home;
    auto& data = DataSource::data();
    // appStart() counts on from the stored values, 4 to 5 and 9 to 10, so they must be in place
    // before it runs.
    data.setObject("AppLaunchCount", 4);
    data.setObject("AppActiveCount", 9);
    data.setObject("AppVersion", "old");
    Tools& tools = Tools::Instance();
    tools.appStart();
    EXPECT_EQ(tools.runCount(), 5);
    EXPECT_EQ(tools.appActiveCount(), 10);
    // The stored version has to be read before the bundle's version overwrites it; afterwards
    // "old" is known only to tools.
    EXPECT_EQ(tools.oldAppVersion(), "old");
    EXPECT_EQ(tools.appVersion(), foundation::Bundle::main().version());
    EXPECT_EQ(data.stringForKey("AppVersion"), foundation::Bundle::main().version());
    tools.appGoToForeground();
    tools.appGoToBackgound();
    EXPECT_EQ(tools.appActiveCount(), 11);
    EXPECT_TRUE(std::filesystem::exists(DataSource::archivePath()));
}

TEST(ToolsTest, ScreensAreMadeByRegisteredClassName) {
    ui::ControllerRegistry::registerControllerClass(
        "ToolsTestScreen", [] { return std::make_shared<ui::ViewController>("ToolsTestScreen"); });
    auto screen = Tools::loadViewControllerNamed("ToolsTestScreen");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->className(), "ToolsTestScreen");
    auto navigation = Tools::loadToNavigationControlerViewControllerNamed("ToolsTestScreen");
    ASSERT_NE(navigation, nullptr);
    ASSERT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_EQ(navigation->viewControllers().front()->className(), "ToolsTestScreen");
    // An unknown name gives null from both calls, not a navigation controller without a screen.
    EXPECT_EQ(Tools::loadViewControllerNamed("NoSuchScreen"), nullptr);
    EXPECT_EQ(Tools::loadToNavigationControlerViewControllerNamed("NoSuchScreen"), nullptr);
}

TEST(ToolsTest, TheFirstResponderIsTheFieldBeingEdited) {
    ui::Window window({320, 200}, 1);
    auto holder = std::make_shared<ui::View>(ui::Rect{0, 0, 320, 200});
    auto field = std::make_shared<ui::TextField>(ui::Rect{10, 10, 200, 30});
    // An empty view ahead of the field makes the search go on past a subview with nothing to find.
    holder->addSubview(std::make_shared<ui::View>());
    holder->addSubview(field);
    window.addSubview(holder);
    EXPECT_EQ(Tools::findFirstResponderAtView(window), nullptr);
    EXPECT_EQ(Tools::findFirstResponder(), nullptr);
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_EQ(Tools::findFirstResponderAtView(window), field.get());
    // The search includes the view it starts from.
    EXPECT_EQ(Tools::findFirstResponderAtView(*field), field.get());
    EXPECT_EQ(Tools::findFirstResponder(), field.get());
    field->resignFirstResponder();
}

} // namespace
