/*
 * Checks how an ad banner fills its views and where it puts them. On a tablet the description
 * becomes a web page made from a bundled template; on a phone it is a label fitted to its text,
 * and the banner has one or the other, not both. Positions depend on the banner's frame or on the
 * main screen's bounds, so the tests set these before they build or lay out a banner. The last
 * test compares whole tablet banners with stored pictures.
 */
#include "social/ads/KRBannerView.h"

#include "platform/foundation/Bundle.h"
#include "platform/ui/Button.h"
#include "platform/ui/HeadlessDriver.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "platform/ui/web/WebView.h"
#include "social/ads/KRBannerViewDelegate.h"
#include "social/views/KRUILabelAdditions.h"

#include "tests/support/SimulatedTime.h"
#include "tests/support/Snapshot.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using social::AdsDevice;
using social::KRBannerView;

namespace {

// The main screen's bounds are shared by the whole process: a test starts with an upright tablet
// of 768 by 1024, and the destructor leaves 1024 by 768 for whatever runs next.
class KRBannerViewTest : public testing::Test {
protected:
    KRBannerViewTest() { ui::Screen::main().setBounds({0, 0, 768, 1024}); }
    ~KRBannerViewTest() override { ui::Screen::main().setBounds({0, 0, 1024, 768}); }
    testing_support::SimulatedTime time;
};

// The first %@ is replaced once and nothing else is treated as a format, so "100%", "%d" and "%s"
// stay as they are. The inserted text is not searched again: "a %@ b" put into "%@ and %@" gives
// "a %@ b and %@".
TEST_F(KRBannerViewTest, TheDescriptionTakesTheTemplatesOnePlaceAsItIs) {
    struct Case {
        const char* pageTemplate;
        const char* description;
        const char* page;
    };
    for (auto [pageTemplate, description, page] :
         {Case{"<p>%@</p>", "Wake gently", "<p>Wake gently</p>"},
          Case{"<div style=\"width:100%\">%@</div>", "50% off", "<div style=\"width:100%\">50% off</div>"},
          Case{"%@ and %@", "a %@ b", "a %@ b and %@"}, Case{"no place", "text", "no place"},
          Case{"<b>%@</b>", "", "<b></b>"}, Case{"%d %s %@", "x", "%d %s x"}}) {
        EXPECT_EQ(KRBannerView::descriptionPage(pageTemplate, description), page) << pageTemplate;
    }
}

// Since only the first place is filled, a second one in the template would reach the reader as a
// literal %@.
TEST_F(KRBannerViewTest, TheBundlesTemplateHoldsExactlyOnePlace) {
    auto path = foundation::Bundle::main().pathForResource("krads", "html");
    // Stops the test here, because the path is dereferenced on the next line.
    ASSERT_TRUE(path);
    std::ifstream file(*path);
    std::string text((std::istreambuf_iterator<char>(file)), {});
    auto first = text.find("%@");
    ASSERT_NE(first, std::string::npos);
    // The search resumes two characters on, just past the %@ already found.
    EXPECT_EQ(text.find("%@", first + 2), std::string::npos);
}

TEST_F(KRBannerViewTest, OnATabletTheDescriptionIsAQuietTransparentPage) {
    auto banner = std::make_shared<KRBannerView>(AdsDevice::Tablet);
    ASSERT_NE(banner->webView(), nullptr);
    EXPECT_EQ(banner->descriptionLabel(), nullptr);
    banner->setTitle("Sleep better");
    banner->setDescription("Track your <b>nights</b>");
    EXPECT_EQ(banner->titleLabel().text(), "Sleep better");
    EXPECT_FALSE(banner->webView()->isUserInteractionEnabled());
    EXPECT_FALSE(banner->webView()->isOpaque());
    // With the resource folder as its base, the page can name bundled files by relative address.
    EXPECT_EQ(banner->webView()->baseFolder(), foundation::Bundle::main().resourcePath());
    EXPECT_NE(banner->webView()->pageAddress(), "");
}

TEST_F(KRBannerViewTest, TabletLayoutFollowsTheOrientation) {
    auto portrait = ui::Image::blank(30, 40), landscape = ui::Image::blank(40, 30);
    auto banner = std::make_shared<KRBannerView>(AdsDevice::Tablet);
    banner->setPortraitImage(portrait);
    banner->setLandscapeImage(landscape);

    // The frame is set before the layout call because widths and positions are worked out from it.
    // The title is 1024 - 2 * 100 = 824 wide, and the description ends at 578 + 170 = 748, 20
    // above the bottom edge.
    banner->setFrame({0, 0, 1024, 768});
    banner->layoutLandscape();
    EXPECT_EQ(banner->imageView().image(), landscape);
    EXPECT_EQ(banner->imageView().frame(), (ui::Rect{232, 39, 560, 409}));
    EXPECT_EQ(banner->linkButton().center(), (ui::Point{770, 450}));
    EXPECT_EQ(banner->titleLabel().frame(), (ui::Rect{100, 470, 824, 46}));
    EXPECT_EQ(banner->webView()->frame(), (ui::Rect{100, 578, 824, 170}));
    EXPECT_EQ(banner->backgroundImageView().image(), ui::Image::named("krads_back_landscape.jpg"));

    // The same banner is turned, so values left from landscape would show up here. The title is
    // now 768 - 2 * 40 = 688 wide, and the description ends at 834 + 170 = 1004, again 20 above
    // the bottom.
    banner->setFrame({0, 0, 768, 1024});
    banner->layoutPortrait();
    EXPECT_EQ(banner->imageView().image(), portrait);
    EXPECT_EQ(banner->imageView().frame(), (ui::Rect{133, 44, 500, 654}));
    EXPECT_EQ(banner->linkButton().center(), (ui::Point{590, 700}));
    EXPECT_EQ(banner->titleLabel().frame(), (ui::Rect{40, 720, 688, 46}));
    EXPECT_EQ(banner->webView()->frame(), (ui::Rect{40, 834, 688, 170}));
    EXPECT_EQ(banner->backgroundImageView().image(), ui::Image::named("krads_back_portrait.jpg"));
    // The background gets its frame in the layout pass, so that pass has to run before the frame
    // is compared.
    banner->layoutIfNeeded();
    EXPECT_EQ(banner->backgroundImageView().frame(), banner->bounds());
}

TEST_F(KRBannerViewTest, OnATallPhoneTheViewsSitLower) {
    struct Placement {
        ui::Rect picture, title;
        ui::Point link;
    };
    // The screen is set before the banner is built: no frame or layout call follows, so the
    // positions read here come from construction alone.
    auto place = [](double screenHeight) {
        ui::Screen::main().setBounds({0, 0, 320, screenHeight});
        auto banner = std::make_shared<KRBannerView>(AdsDevice::Phone);
        return Placement{banner->imageView().frame(), banner->titleLabel().frame(),
                         banner->linkButton().center()};
    };
    Placement small = place(480), tall = place(568);
    EXPECT_EQ(small.picture, (ui::Rect{64, 29, 190, 273}));
    EXPECT_EQ(small.title, (ui::Rect{10, 322, 300, 22}));
    EXPECT_EQ(small.link, (ui::Point{240, 304}));
    // The screen is 88 higher, but the picture, the title and the link all move down by the same
    // 28, which keeps the gaps between them; the picture goes from 29 to 57.
    EXPECT_EQ(tall.picture.y() - small.picture.y(), 28);
    EXPECT_EQ(tall.title.y() - small.title.y(), 28);
    EXPECT_EQ(tall.link.y - small.link.y, 28);
}

TEST_F(KRBannerViewTest, OnAPhoneTheDescriptionLabelIsAsHighAsItsText) {
    ui::Screen::main().setBounds({0, 0, 320, 480});
    auto banner = std::make_shared<KRBannerView>(AdsDevice::Phone);
    ASSERT_NE(banner->descriptionLabel(), nullptr);
    EXPECT_EQ(banner->webView(), nullptr);
    // Refers to the banner's own label, so its frame can be read again after each new description.
    ui::Label& label = *banner->descriptionLabel();
    banner->setDescription("One line");
    double oneLine = label.frame().height();
    EXPECT_GT(oneLine, 0);
    banner->setDescription(std::string(40, 'w') +
                           " and a description long enough to wrap over several lines");
    EXPECT_GT(label.frame().height(), 2 * oneLine);
    EXPECT_EQ(label.frame().height(), social::KRUILabelAdditions::contentHeight(label));
    // An empty description takes the label down to no height at all rather than to the height of
    // one blank line.
    banner->setDescription("");
    EXPECT_EQ(label.frame().height(), 0);
}

// The banner is given a plain pointer to a local delegate, which is declared first and so outlives
// it.
TEST_F(KRBannerViewTest, TheLinkButtonTellsTheDelegate) {
    struct Delegate : social::KRBannerViewDelegate {
        KRBannerView* tapped = nullptr;
        void linkButtonTouchedInBannerView(KRBannerView& banner) override { tapped = &banner; }
    } delegate;
    ui::Window window{{768, 1024}, 1};
    ui::HeadlessDriver driver{window};
    auto banner = std::make_shared<KRBannerView>(AdsDevice::Tablet);
    window.addSubview(banner);
    driver.tap(banner->linkButton()); // without a delegate: nothing
    banner->setDelegate(&delegate);
    // A button without width could not be hit, and the tap below would then say nothing about the
    // delegate.
    ASSERT_GT(banner->linkButton().frame().width(), 0);
    driver.tap(banner->linkButton());
    EXPECT_EQ(delegate.tapped, banner.get());
}

TEST_F(KRBannerViewTest, ATabletBannerLooksAsBeforeInBothOrientations) {
    auto& bundle = foundation::Bundle::main();
    // Gives null both when the bundle lacks the picture and when the file cannot be read; the
    // assertions on the two images below then stop the test before a banner without its picture is
    // compared.
    auto picture = [&](const char* name) {
        auto path = bundle.pathForResource(name, "png", "screens/ipad");
        return path ? ui::Image::fromFile(*path).value_or(nullptr) : nullptr;
    };
    struct Case {
        ui::Size size;
        bool landscape;
        const char* snapshot;
    };
    for (auto [size, landscape, snapshot] : {Case{{768, 1024}, false, "social/banner-portrait"},
                                             Case{{1024, 768}, true, "social/banner-landscape"}}) {
        SCOPED_TRACE(snapshot);
        ui::Screen::main().setBounds({{0, 0}, size});
        ui::Window window{size, 1};
        auto banner = std::make_shared<KRBannerView>(AdsDevice::Tablet);
        banner->setPortraitImage(picture("orvelle_night_portrait"));
        banner->setLandscapeImage(picture("orvelle_night_landscape"));
        ASSERT_NE(banner->portraitImage(), nullptr);
        ASSERT_NE(banner->landscapeImage(), nullptr);
        banner->setTitle("Sleep through the night");
        banner->setDescription("Orvelle listens while you sleep and wakes you gently when you stir.");
        window.addSubview(banner);
        // The orientation is chosen by hand, not taken from the window's size, and the window's
        // layout pass follows so that the picture is drawn with final frames.
        landscape ? banner->layoutLandscape() : banner->layoutPortrait();
        window.layoutIfNeeded();
        EXPECT_EQ(testing_support::compareWithSnapshot(*banner->renderToImage(0.5), snapshot), "");
    }
}

} // namespace
