#include "migration/KRMigrationViewController.h"
#include "core/localization/KRLocalization.h"
#include "migration/MigrationManager.h"
#include "migration/StatEntry.h"
#include "migration/WindowMigrationScreen.h"
#include "platform/device/RecordingUrlOpener.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/HeadlessDriver.h"
#include "platform/ui/Window.h"
#include "platform/ui/web/WebView.h"
#include "tests/support/SimulatedTime.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

namespace orvelle {
namespace {

namespace fs = std::filesystem;

// An offer of a single night. The entry lists no files, as the tests here look at titles and
// request URLs alone.
std::shared_ptr<KRSchemeData> offer(const std::string& title, const std::string& night) {
    auto entry = std::make_shared<StatEntry>();
    entry->setName(night);
    entry->setSourceRelativeFolder("/Documents/stat/" + night);
    return std::make_shared<KRSchemeData>("ruvuzazozu", title,
                                          std::vector<std::shared_ptr<KRMigrationEntry>>{entry});
}

// The view whose text is text, in view or under it.
const ui::View* findText(const ui::View& view, std::string_view text) {
    // The view itself is tried before its subviews, depth first, so with equal texts the outer or
    // earlier view is returned.
    if (view.displayedText() == text)
        return &view;
    for (const auto& subview : view.subviews())
        if (const ui::View* found = findText(*subview, text))
            return found;
    return nullptr;
}

// A key window with a root screen, the program's manager on it, a recording opener.
class KRMigrationViewControllerTest : public ::testing::Test {
protected:
    // The root controller goes in before the window becomes key, so there is something to present
    // on from the first page shown.
    KRMigrationViewControllerTest() {
        device::UrlOpener::setShared(opener);
        window.setRootViewController(root);
        window.makeKey();
    }
    ~KRMigrationViewControllerTest() override { device::UrlOpener::setShared(nullptr); }

    // Null when the controller found is of another type. action() uses the result unchecked, so a
    // migration page has to be up before it is called.
    KRMigrationViewController* shown() const {
        return dynamic_cast<KRMigrationViewController*>(KRMigrationViewController::rootViewController());
    }
    // Shows the page through the manager's screen and waits for the presentation.
    bool show(std::string_view page, std::vector<std::shared_ptr<KRSchemeData>> data = {}) {
        bool done = false;
        bool shownNow = screen->showPage(page, std::move(data), [&] { done = true; });
        // Runs at most 100 steps of 0.05, five seconds in all, and stops early once the completion
        // has been called.
        for (int i = 0; i < 100 && !done; ++i)
            driver.runFor(0.05);
        // Both are needed: the screen accepted the page, and the presentation came to its end.
        return shownNow && done;
    }
    // Hands the controller a clicked link and returns its decision; false means that the web view
    // does not load the address.
    bool action(const std::string& url) {
        return shown()->webViewShouldStartLoad(*shown()->webView(),
                                               {url, ui::WebNavigationType::LinkClicked});
    }

    testing_support::TemporaryHome home;
    testing_support::SimulatedTime time;
    std::shared_ptr<device::RecordingUrlOpener> opener = std::make_shared<device::RecordingUrlOpener>();
    // The driver refers to the window, so the window is declared first and destroyed last of the
    // two.
    ui::Window window{{768, 1024}, 1};
    ui::HeadlessDriver driver{window};
    std::shared_ptr<ui::ViewController> root = std::make_shared<ui::ViewController>("Root");
    std::shared_ptr<WindowMigrationScreen> screen = std::make_shared<WindowMigrationScreen>();
    MigrationManager manager{screen};
};

TEST_F(KRMigrationViewControllerTest, PagesSwitchInPlaceOnTheOneScreen) {
    EXPECT_FALSE(screen->isAlreadyPresented());
    ASSERT_TRUE(show("start", {offer("Sibling", "1700000000")}));
    ASSERT_TRUE(screen->isAlreadyPresented());
    KRMigrationViewController* first = shown();
    EXPECT_EQ(first->pageId(), "start");
    // Page and language travel in the fragment of one HTML file, so switching from "start" to
    // "step2" changes just the part after "#".
    EXPECT_TRUE(first->webView()->pageAddress().ends_with("migration/mig.html#page=start&lang=en"))
        << first->webView()->pageAddress();
    EXPECT_FALSE(first->webView()->isOpaque());
    EXPECT_FALSE(first->shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation::LandscapeLeft));

    // No offers are passed along this time, and the one from the start page has to survive that.
    ASSERT_TRUE(show("step2"));
    EXPECT_EQ(shown(), first) << "no second screen";
    EXPECT_EQ(first->pageId(), "step2");
    EXPECT_TRUE(first->webView()->pageAddress().ends_with("#page=step2&lang=en"));
    EXPECT_EQ(first->data().size(), 1u) << "the offers stay";

    // The page already shown is not loaded again.
    std::string address = first->webView()->pageAddress();
    first->showPage("step2");
    EXPECT_EQ(first->webView()->pageAddress(), address);

    // Hiding names the page it means. The screen is on "step2" by now, so a request to hide
    // "start" has no effect.
    screen->hidePage("start");
    EXPECT_TRUE(screen->isAlreadyPresented()) << "another page is shown";
    EXPECT_FALSE(action("action://done")) << "an action is not loaded";
    // The screen goes away while the driver runs, so its absence is checked after that.
    driver.runFor(1);
    EXPECT_FALSE(screen->isAlreadyPresented());
}

TEST_F(KRMigrationViewControllerTest, ImportWithOneOfferAsksTheSenderAtOnceAndWithSeveralOffersAChoice) {
    ASSERT_TRUE(show("start", {offer("Sibling", "1700000000")}));
    EXPECT_FALSE(action("action://import"));
    EXPECT_EQ(opener->opened(), std::vector<std::string>{"ruvuzazozu://startMigration?entry=1700000000"});

    // Passing offers replaces the earlier one, so the import below has two senders to choose from
    // and asks none of them yet.
    ASSERT_TRUE(show("start", {offer("One", "1700000001"), offer("Two", "1700000002")}));
    EXPECT_FALSE(action("action://import"));
    EXPECT_EQ(opener->opened().size(), 1u) << "the choice comes first";
    // The choice is found by the title on show, searched from the window down. "Two" is the second
    // offer, which proves that the tap and not the order decides.
    const ui::View* two = findText(window, "Two");
    ASSERT_NE(two, nullptr);
    driver.tap(*two);
    driver.runFor(1);
    EXPECT_EQ(opener->opened().back(), "ruvuzazozu://startMigration?entry=1700000002");

    // Ordinary links load in the view; unknown actions are dropped.
    EXPECT_TRUE(action("file:///elsewhere.html"));
    // The scheme keeps it from being loaded, and the unknown name keeps it from doing anything
    // else, so the screen stays up.
    EXPECT_FALSE(action("action://launch"));
    EXPECT_TRUE(screen->isAlreadyPresented());
}

TEST_F(KRMigrationViewControllerTest, ThePageIsInTheBundlesFirstLanguage) {
    testing_support::TemporaryDirectory bundleFolder;
    // An empty folder is enough: the language is taken from the name "de.lproj".
    fs::create_directories(bundleFolder.path() / "de.lproj");
    foundation::Bundle german(bundleFolder.path());
    KRLocalization::useBundleForTesting(&german);
    EXPECT_TRUE(KRMigrationViewController::pageAddress("start").ends_with("#page=start&lang=de"));
    // The localization was given a pointer to a local bundle, so it is cleared before that bundle
    // goes out of scope.
    KRLocalization::useBundleForTesting(nullptr);
}

// Uses no fixture and so has no window. The call reports failure, and the callback, which would
// receive a controller, must not run.
TEST(KRMigrationViewControllerNoWindowTest, WithoutARootNothingIsShown) {
    bool called = false;
    EXPECT_FALSE(KRMigrationViewController::prepeareControllerWithPageId(
        "start", nullptr, {}, [&](KRMigrationViewController&) { called = true; }));
    EXPECT_FALSE(called);
    EXPECT_FALSE(KRMigrationViewController::isAlreadyPresented());
}

} // namespace
} // namespace orvelle
