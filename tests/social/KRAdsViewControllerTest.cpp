/*
 * Checks the view controller that turns a list of screens into banners in a pager, with the
 * navigation title following the banner shown. The fixture pushes it above another controller, and
 * the screens come from a source the test fills before show(), or changes later and then calls
 * update(). Further tests cover rotation, links passed to the shared URL opener, unreadable
 * pictures and a back button built from a bundle's pictures and strings. Screen bounds and the
 * opener are process-wide, so destructors put them back.
 */
#include "social/ads/KRAdsViewController.h"

#include "platform/device/UrlOpener.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/HeadlessDriver.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "social/ads/KRAdsContainerView.h"
#include "social/ads/KRAdsScreenSource.h"
#include "social/ads/KRBannerView.h"

#include "tests/support/SimulatedTime.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

using social::AdsDevice;
using social::KRAdsScreen;
using social::KRAdsViewController;

namespace {

// Screens the test sets, their pictures in a folder of the test's.
class FixedScreens : public social::KRAdsScreenSource {
public:
    explicit FixedScreens(std::filesystem::path folder) : m_folder(std::move(folder)) {}
    // Hands out a copy, so a later change to list reaches the controller only when it asks again,
    // as update() makes it do.
    std::vector<KRAdsScreen> screens() const override { return list; }
    // The picture names in a screen are relative to this folder.
    std::filesystem::path screensPath() const override { return m_folder; }
    std::vector<KRAdsScreen> list;

private:
    std::filesystem::path m_folder;
};

// Opens nothing; notes what the opener would have opened.
class RecordedOpener {
public:
    RecordedOpener() {
        // The callback keeps a pointer to this object, so the opener may stay shared only as long
        // as the object lives.
        device::UrlOpener::setShared(
            device::UrlOpener::named("record", [this](const std::string& url) { opened.push_back(url); }));
    }
    // Taking the opener out of use here prevents a later link from writing to a destroyed list.
    ~RecordedOpener() { device::UrlOpener::setShared(nullptr); }
    std::vector<std::string> opened;
};

void writePicture(const std::filesystem::path& path, int width, int height) {
    // The bundle tests write into an images folder that does not exist yet. A failed assertion
    // below leaves only this helper; the calling test carries on.
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(ui::Image::blank(width, height)->writePng(path));
}

// Fills in names only and writes no files. Number 2 gives "Title 2", "About screen2" and
// "screen2_portrait.png", and without a url the screen has no address.
KRAdsScreen screen(int number, std::optional<std::string> url = std::nullopt) {
    std::string name = "screen" + std::to_string(number);
    return {"Title " + std::to_string(number), "About " + name, std::move(url), name + "_portrait.png",
            name + "_landscape.png"};
}

class KRAdsViewControllerTest : public testing::Test {
protected:
    KRAdsViewControllerTest() { ui::Screen::main().setBounds({0, 0, 768, 1024}); }
    ~KRAdsViewControllerTest() override { ui::Screen::main().setBounds({0, 0, 1024, 768}); }

    // count screens, each with both pictures in the folder.
    void addScreens(int count) {
        // Screens count from 1 but banners from 0, so banner 0 carries "Title 1".
        for (int i = 1; i <= count; ++i) {
            source->list.push_back(screen(i, "https://example.org/app" + std::to_string(i)));
            // Portrait pictures are 50 by 60 and landscape ones 60 by 50, so the size of a
            // displayed picture tells which of the two was chosen.
            writePicture(pictures.path() / *source->list.back().portrait, 50, 60);
            writePicture(pictures.path() / *source->list.back().landscape, 60, 50);
        }
    }
    // The screen on top of a navigation controller in the window, shown.
    void show(std::shared_ptr<KRAdsViewController> shown) {
        screenUnderTest = std::move(shown);
        // Each call builds a new navigation controller with the same controller at the bottom, so
        // a test may show a second screen and there is somewhere to go back to.
        navigation = std::make_shared<ui::NavigationController>(below);
        navigation->pushViewController(screenUnderTest, false);
        window.setRootViewController(navigation);
        window.layoutIfNeeded();
        // Frames and offsets are read right after show(), so nothing may still be moving.
        driver.finishAnimations();
    }
    void show() { show(std::make_shared<KRAdsViewController>(source, AdsDevice::Tablet)); }
    social::KRAdsContainerView& pager() const { return screenUnderTest->containerView(); }
    std::string title() { return screenUnderTest->navigationItem().title(); }

    testing_support::SimulatedTime time;
    testing_support::TemporaryDirectory pictures;
    // The initializer reads pictures.path(), so pictures has to be declared above it.
    std::shared_ptr<FixedScreens> source = std::make_shared<FixedScreens>(pictures.path());
    ui::Window window{{768, 1024}, 1};
    ui::HeadlessDriver driver{window};
    std::shared_ptr<ui::ViewController> below = std::make_shared<ui::ViewController>("Below");
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<KRAdsViewController> screenUnderTest;
};

TEST_F(KRAdsViewControllerTest, OneBannerPerScreenInOrderAndTheTitleFollowsTheBannerShown) {
    addScreens(3);
    show();
    ASSERT_EQ(pager().bannerViews().size(), 3u);
    EXPECT_FALSE(pager().isHidden());
    EXPECT_EQ(pager().frame(), screenUnderTest->view().bounds());
    for (int i = 0; i < 3; ++i) {
        auto& banner = *pager().bannerViews()[std::size_t(i)];
        EXPECT_EQ(banner.titleLabel().text(), "Title " + std::to_string(i + 1));
        EXPECT_EQ(banner.superview(), &pager().scrollView());
        // A link touch goes from the banner to the pager, which passes it on to the controller
        // with the banner's index.
        EXPECT_EQ(banner.delegate(), &pager());
    }
    // The first title appears without any page turn.
    EXPECT_EQ(title(), "Title 1");

    for (std::string expected : {"Title 2", "Title 3"}) {
        driver.tap(pager().rightButton());
        // An arrow is disabled during a turn, so a tap made before this second has passed would be
        // lost and the title would lag behind.
        driver.runFor(1); // the page turn
        EXPECT_EQ(title(), expected);
    }
    EXPECT_EQ(pager().currentPageIndex(), 2);
    EXPECT_TRUE(pager().rightButton().isHidden());

    // An index the screens do not have leaves the title.
    screenUnderTest->containerViewDidShowBannerAtIndex(pager(), 3);
    screenUnderTest->containerViewDidShowBannerAtIndex(pager(), -1);
    EXPECT_EQ(title(), "Title 3");
}

TEST_F(KRAdsViewControllerTest, LoadingAgainReplacesTheBanners) {
    addScreens(3);
    show();
    // The shorter list changes nothing until update() reads the source again.
    source->list.resize(1);
    screenUnderTest->update();
    ASSERT_EQ(pager().bannerViews().size(), 1u);
    int bannersInScrollView = 0;
    // Old banners could be gone from the pager's list and still sit in the scroll view, so the
    // subviews are counted as well. The cast picks out banners from whatever else is there, each
    // adding 1.
    for (const auto& view : pager().scrollView().subviews())
        bannersInScrollView += dynamic_cast<social::KRBannerView*>(view.get()) != nullptr;
    EXPECT_EQ(bannersInScrollView, 1);
    EXPECT_EQ(pager().scrollView().contentSize().width, pager().bounds().width());
}

TEST_F(KRAdsViewControllerTest, RotatingATabletLaysThePagerAndEveryBannerOutForLandscape) {
    addScreens(3);
    show();
    for (const auto& banner : pager().bannerViews())
        EXPECT_EQ(banner->imageView().image()->size(), (ui::Size{50, 60}));

    // Resizing the window stands in for turning the device: the layout that follows has to notice
    // that the width now exceeds the height.
    window.resize({1024, 768});
    window.layoutIfNeeded();
    EXPECT_EQ(pager().leftButton().center().y, 230);
    EXPECT_EQ(pager().rightButton().center().x, pager().bounds().width() - 70);
    for (const auto& banner : pager().bannerViews()) {
        EXPECT_EQ(banner->frame().size, pager().bounds().size);
        // A size of 60 by 50 shows that the banner swapped to its landscape picture and did not
        // just move the portrait one.
        EXPECT_EQ(banner->imageView().image()->size(), (ui::Size{60, 50}));
        // The picture is centred across the 1024-point width: 232 + 560 / 2 = 512.
        EXPECT_EQ(banner->imageView().frame(), (ui::Rect{232, 39, 560, 409}));
        EXPECT_EQ(banner->linkButton().center(), (ui::Point{770, 450}));
        EXPECT_EQ(banner->titleLabel().frame().width(), banner->bounds().width() - 200);
    }

    // Turning back has to restore the portrait positions, so no value from the landscape layout
    // may stick.
    window.resize({768, 1024});
    window.layoutIfNeeded();
    EXPECT_EQ(pager().leftButton().center().y, 450);
    for (const auto& banner : pager().bannerViews())
        EXPECT_EQ(banner->imageView().frame(), (ui::Rect{133, 44, 500, 654}));
}

TEST_F(KRAdsViewControllerTest, ATabletTurnsEveryWayAPhoneOnlyUpright) {
    using ui::InterfaceOrientation;
    KRAdsViewController tablet(source, AdsDevice::Tablet), phone(source, AdsDevice::Phone);
    // For the phone, portrait upside down is refused just like both landscape directions.
    for (auto orientation : {InterfaceOrientation::Portrait, InterfaceOrientation::PortraitUpsideDown,
                             InterfaceOrientation::LandscapeLeft, InterfaceOrientation::LandscapeRight}) {
        EXPECT_TRUE(tablet.shouldAutorotateToInterfaceOrientation(orientation));
        EXPECT_EQ(phone.shouldAutorotateToInterfaceOrientation(orientation),
                  orientation == InterfaceOrientation::Portrait);
    }
}

TEST_F(KRAdsViewControllerTest, WithoutScreensThePagerShowsEmptyAndTheTitleStays) {
    auto empty = std::make_shared<KRAdsViewController>(source, AdsDevice::Tablet);
    // A title set beforehand makes it visible if the controller overwrites or clears it when there
    // is no screen to name.
    empty->navigationItem().setTitle("More");
    show(empty);
    EXPECT_FALSE(pager().isHidden());
    EXPECT_TRUE(pager().bannerViews().empty());
    EXPECT_TRUE(pager().leftButton().isHidden());
    EXPECT_TRUE(pager().rightButton().isHidden());
    EXPECT_EQ(title(), "More");
    // Even if the pager reports page 0 after this drag, no screen has that index, so the title
    // must survive.
    driver.drag({600, 500}, {100, 500});
    driver.finishAnimations();
    EXPECT_EQ(title(), "More");
}

TEST_F(KRAdsViewControllerTest, OnlyAScreenWithAnAddressOpensOneThroughTheOpener) {
    RecordedOpener opener;
    // One web address, one screen without any and one file address: of these only the first may
    // reach the opener.
    source->list = {screen(1, "https://example.org/sleep"), screen(2), screen(3, "file:///etc/passwd")};
    show();
    for (int i : {0, 1, 2})
        pager().bannerViews()[std::size_t(i)]->linkButtonTouched();
    EXPECT_EQ(opener.opened, std::vector<std::string>{"https://example.org/sleep"});

    // This time the touch goes through the real button, which is on screen because page 0 is
    // shown. The same address is recorded again, making two entries.
    driver.tap(pager().bannerViews()[0]->linkButton());
    EXPECT_EQ(opener.opened.size(), 2u);
}

TEST_F(KRAdsViewControllerTest, APictureThatCannotBeReadLeavesItsOrientationEmpty) {
    writePicture(pictures.path() / "there.png", 50, 60);
    // A perfectly readable picture next to the folder: if it fails to load, that is because its
    // path leads out of the folder and not because of its content.
    writePicture(pictures.path().parent_path() / "outside.png", 50, 60);
    // The file exists, so this case fails at decoding, unlike missing.png, which fails at opening.
    std::ofstream(pictures.path() / "broken.png") << "not a picture";
    struct Case {
        std::optional<std::string> portrait;
        bool shown;
    };
    const Case cases[] = {{"there.png", true},   {std::nullopt, false},     {"missing.png", false},
                          {"broken.png", false}, {"../outside.png", false}, {"", false}};
    // Every landscape picture is missing, which shows that a portrait picture loads even when its
    // counterpart cannot.
    for (const Case& c : cases)
        source->list.push_back({"T", "D", std::nullopt, c.portrait, "missing.png"});
    show();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].portrait.value_or("(none)"));
        // Each screen still gets its banner when a picture fails, so the index of a case is also
        // the index of its banner.
        auto& banner = *pager().bannerViews()[i];
        EXPECT_EQ(banner.portraitImage() != nullptr, cases[i].shown);
        EXPECT_EQ(banner.landscapeImage(), nullptr);
    }
    // It was written beside the temporary folder, not in it, so it has to be removed separately.
    std::filesystem::remove(pictures.path().parent_path() / "outside.png");
}

// A bundle of the test's with the library's own navigation-button pictures.
class KRAdsViewControllerBundleTest : public KRAdsViewControllerTest {
protected:
    // The members below are built before this body runs, so the bundle already exists while its
    // folder is still empty. The tests depend on it finding files that are written afterwards.
    KRAdsViewControllerBundleTest() {
        for (const char* name :
             {"base_navigation_button_normal", "base_navigation_button_highlighted",
              "base_back_navigation_button_normal", "base_back_navigation_button_highlighted"})
            writePicture(folder.path() / "images" / (std::string(name) + ".png"), 40, 30);
        std::filesystem::create_directories(folder.path() / "en.lproj");
        // The text "Return" differs from the other titles used here, so seeing it on the button
        // proves that it came from this bundle.
        std::ofstream(folder.path() / "en.lproj" / "Localizable.strings")
            << "\"BackButtonTitle\" = \"Return\";\n";
    }
    testing_support::TemporaryDirectory folder;
    // Takes the path of folder, which therefore has to be declared first.
    foundation::Bundle bundle{folder.path()};
};

TEST_F(KRAdsViewControllerBundleTest, TheBackButtonOfItsOwnComesOnlyWithItsPictures) {
    show(std::make_shared<KRAdsViewController>(source, AdsDevice::Tablet));
    EXPECT_EQ(screenUnderTest->navigationItem().leftBarButtonItem(), nullptr); // the program's bundle

    // The same source and device as above, with only the bundle added, so the button can be due to
    // nothing else.
    show(std::make_shared<KRAdsViewController>(source, AdsDevice::Tablet, bundle));
    auto item = screenUnderTest->navigationItem().leftBarButtonItem();
    ASSERT_NE(item, nullptr);
    auto* button = dynamic_cast<ui::Button*>(item->customView().get());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->currentTitle(), "Return");
    // The 18 points are the title insets, 12 on the left and 6 on the right. A text 30.6 points
    // wide gives 30 + 18 = 48, while one of 20 gives 38 and the button keeps the picture's 40.
    double width = std::floor(18 + std::floor(KRAdsViewController::widthForNavigationButtonText("Return")));
    EXPECT_EQ(button->frame().size, (ui::Size{std::max(width, 40.0), 30}));
    EXPECT_EQ(button->titleEdgeInsets(), (ui::EdgeInsets{0, 12, 0, 6}));
    ASSERT_NE(screenUnderTest->navigationButtonImageForState(1), nullptr);

    // The button has to do the work of the usual back button: after the tap the controller below
    // is on top again.
    driver.tap(*button);
    driver.finishAnimations();
    EXPECT_EQ(navigation->topViewController(), below.get());
}

TEST_F(KRAdsViewControllerBundleTest, ALongTitleWidensTheButtonPastItsPicture) {
    auto screen = std::make_shared<KRAdsViewController>(source, AdsDevice::Tablet, bundle);
    struct Case {
        const char* text;
        bool widerThanPicture;
    };
    // Text has to be wider than 40 - 18 = 22 points before the button grows. Only the width
    // follows the text; the height stays at the picture's 30.
    for (auto [text, wider] : {Case{"", false}, Case{"Go", false}, Case{"Back to the tabs", true}}) {
        auto button = screen->backBarButtonItemWithText(text);
        EXPECT_EQ(button->frame().width() > 40, wider) << text;
        EXPECT_EQ(button->frame().height(), 30);
    }
    EXPECT_EQ(KRAdsViewController::widthForNavigationButtonText(""), 0);
}

} // namespace
