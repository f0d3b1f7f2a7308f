#include "advert/views/KRASPopupSimpleView.h"
#include "advert/views/KRASPopupSimpleViewDelegate.h"
#include "platform/device/RecordingUrlOpener.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/HeadlessDriver.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "platform/ui/web/WebView.h"
#include "tests/support/SimulatedTime.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <fstream>

using advert::KRASPopupSimpleView;

namespace {

// An owner that writes down what its content tells it; it answers handleURL and handleClose
// only while `answers` is on.
struct Owner : advert::KRASPopupSimpleViewDelegate {
    bool answers = true;
    std::vector<std::string> told;
    bool answersHandleURL() const override { return answers; }
    void handleURL(const std::string& url) override { told.push_back("url " + url); }
    bool answersHandleClose() const override { return answers; }
    void handleClose() override { told.push_back("close"); }
};

// A page whose top 300 points are one link, 2000 points high in all.
const std::string page = R"html(<html><head><title>Offer</title></head><body style="margin:0">
<a href="https://example.org/get" style="display:block;height:300px">Get it</a>
<div style="height:1700px"></div></body></html>)html";

// The content of a popup, 540 × 620 at the top left of the window.
class KRASPopupSimpleViewTest : public testing::Test {
protected:
    KRASPopupSimpleViewTest() {
        device::UrlOpener::setShared(opener);
        content->setFrame({0, 0, 540, 620});
        window.addSubview(content);
        window.layoutIfNeeded();
    }
    ~KRASPopupSimpleViewTest() override {
        content->setDelegate(nullptr);
        device::UrlOpener::setShared(nullptr);
    }

    testing_support::SimulatedTime time;
    testing_support::TemporaryDirectory temporary;
    ui::Window window{{1024, 768}, 1};
    ui::HeadlessDriver driver{window};
    std::shared_ptr<device::RecordingUrlOpener> opener = std::make_shared<device::RecordingUrlOpener>();
    Owner owner;
    std::shared_ptr<KRASPopupSimpleView> content = std::make_shared<KRASPopupSimpleView>(&owner);
};

TEST_F(KRASPopupSimpleViewTest, ATappedLinkGoesToTheOwnerInsteadOfLoading) {
    content->load(page);
    window.layoutIfNeeded();
    driver.tap({270, 150});
    EXPECT_EQ(owner.told, std::vector<std::string>{"url https://example.org/get"});
    EXPECT_TRUE(opener->opened().empty());
    EXPECT_EQ(content->webView().title(), "Offer");

    // An owner that does not answer leaves the link to the page, which opens it outside.
    owner.answers = false;
    driver.tap({270, 150});
    EXPECT_EQ(owner.told.size(), 1u);
    EXPECT_EQ(opener->opened(), std::vector<std::string>{"https://example.org/get"});
}

TEST_F(KRASPopupSimpleViewTest, ThePagesOwnLoadsGoAheadAndEndTheSpinner) {
    content->load(page);
    EXPECT_TRUE(content->isLoaded());
    EXPECT_FALSE(content->activityView().isAnimating());
    EXPECT_TRUE(content->webView().isSelectionEnabled()); // switched off on the next turn
    foundation::RunLoop::main().runPending();
    EXPECT_FALSE(content->webView().isSelectionEnabled());

    // A page from a file, with the files of its folder: not a tapped link, so the owner is
    // not asked.
    auto file = temporary.path() / "page.html";
    std::ofstream(file) << "<html><head><title>From a file</title></head><body>text</body></html>";
    content->loadPath(file.string());
    EXPECT_EQ(content->webView().title(), "From a file");
    EXPECT_TRUE(content->isLoaded());
    EXPECT_TRUE(owner.told.empty());

    // A page that cannot be read leaves the spinner stopped and the page not loaded.
    content->loadPath((temporary.path() / "missing.html").string());
    EXPECT_FALSE(content->isLoaded());
    EXPECT_FALSE(content->activityView().isAnimating());
}

TEST_F(KRASPopupSimpleViewTest, ThePageDoesNotScrollAndTheCloseButtonTellsTheOwner) {
    content->load(page);
    window.layoutIfNeeded();
    EXPECT_FALSE(content->webView().scrollView().isScrollEnabled());
    driver.drag({270, 500}, {270, 100});
    driver.scrollWheel({270, 400}, {0, -120});
    EXPECT_EQ(content->webView().scrollView().contentOffset(), (ui::Point{0, 0}));

    driver.tap(content->closeButton());
    EXPECT_EQ(owner.told, std::vector<std::string>{"close"});
    content->closeEnabled(false);
    EXPECT_TRUE(content->closeButton().isHidden());
    content->closeEnabled(true);
    EXPECT_FALSE(content->closeButton().isHidden());
}

} // namespace
