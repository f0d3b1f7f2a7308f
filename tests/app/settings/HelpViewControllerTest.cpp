/*
 * Checks the help screen from two sides: the HTML pages in the bundle as text, and the screen as
 * reached by tapping through the settings tab. The page tests need no window; they pull ids, links
 * and picture names out with regular expressions and look for the files. The fixture opens the
 * help entry first, so its tests start with a laid out web view over a landscape background. The
 * picture test builds controllers of its own and reads the log for trouble.
 */
#include "app/settings/HelpViewController.h"

#include "app/settings/SettingsViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/File.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/ControllerRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/web/WebView.h"
#include "tests/app/settings/SettingsFixture.h"

#include <regex>
#include <set>

namespace {

using orvelle::HelpViewController;

// The settings tab with its help entry chosen.
class HelpViewControllerTest : public settings_testing::SettingsFixture {
protected:
    std::shared_ptr<orvelle::SettingsViewController> settings;
    // Borrowed from settings, which has to stay alive while this is used; null until SetUp has
    // found the shown screen.
    HelpViewController* help = nullptr;

    void SetUp() override {
        SettingsFixture::SetUp();
        settings = std::dynamic_pointer_cast<orvelle::SettingsViewController>(
            ui::ControllerRegistry::makeController("SettingsViewController"));
        ASSERT_NE(settings, nullptr);
        show(settings);
        // Tag 3 is the help entry of the menu; the cast below fails the setup if another screen
        // opens.
        driver.tap(*settings->menuView()->viewWithTag(3));
        driver.finishAnimations();
        window.layoutIfNeeded();
        help = dynamic_cast<HelpViewController*>(settings->shownViewController());
        ASSERT_NE(help, nullptr);
        ASSERT_NE(help->helpWebView(), nullptr);
        ASSERT_NE(help->backgroundImageView(), nullptr);
    }
    // Layout comes before the animations are finished, so callers can measure frames at once.
    void turn(ui::Size size) {
        window.resize(size);
        window.layoutIfNeeded();
        driver.finishAnimations();
    }
    std::string backgroundName() const {
        auto image = help->backgroundImageView()->image();
        // A missing picture gives a readable name, so a comparison fails with a message instead of
        // following a null image.
        return image ? image->name() : "(none)";
    }
};

std::string read(const std::filesystem::path& path) {
    // The read is limited to 1 << 22 bytes, which is 4 MiB. A failed read yields an empty page,
    // which the minimum counts of links and pictures then catch.
    auto bytes = foundation::File::read(path, 1 << 22);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// Collects the first capture group of each match, so the pattern must have one. Being a set, it
// counts a target linked twice once.
std::set<std::string> matches(const std::string& text, const char* pattern) {
    std::set<std::string> found;
    std::regex expression(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), expression); it != std::sregex_iterator();
         ++it)
        found.insert((*it)[1]);
    return found;
}

} // namespace

TEST(HelpPageTest, EveryLanguageHasAPageWhoseLinksAndPicturesAreInTheBundle) {
    const foundation::Bundle& bundle = foundation::Bundle::main();
    ASSERT_FALSE(bundle.localizations().empty());
    for (const std::string& language : bundle.localizations()) {
        auto path = bundle.pathForResource("help_iPad.html", "", {}, language);
        // The folder is checked as well, so that a page found by falling back to another language
        // does not pass for this one.
        ASSERT_TRUE(path && path->parent_path().filename() == language + ".lproj") << language;
        std::string page = read(*path);
        auto ids = matches(page, R"re(id="([^"]+)")re");
        // The fragment may be empty here while an id may not, so a bare "#" link is collected and
        // then fails the lookup among the ids.
        auto fragments = matches(page, R"re(href="#([^"]*)")re");
        EXPECT_GE(fragments.size(), 4u) << language;
        for (const auto& fragment : fragments)
            EXPECT_TRUE(ids.count(fragment)) << language << ": #" << fragment;
        auto pictures = matches(page, R"re(src="([^"]+)")re");
        EXPECT_GE(pictures.size(), 3u) << language;
        // Both forms of the page are checked, so each picture needs its "@2x" file in the bundle
        // beside the plain one.
        for (const std::string& scaled : {std::string(page), HelpViewController::pageForScale(page, 2)})
            for (const auto& picture : matches(scaled, R"re(src="([^"]+)")re"))
                EXPECT_TRUE(std::filesystem::is_regular_file(bundle.resourcePath() / picture)) << picture;
        EXPECT_EQ(page.find("http"), std::string::npos) << "the page links nothing outside the program";
    }
}

TEST(HelpPageTest, AScaleTwoScreenAsksForTheSharpPictures) {
    struct Case {
        const char* page;
        double scale;
        const char* expected;
    };
    // The third case shows that ".png" is replaced wherever it stands in the text, even in ".pngs"
    // outside a tag, while a .jpg keeps its name.
    const Case cases[] = {
        {R"(<img src="images/a.png"><img src="b.png">)", 2,
         R"(<img src="images/a@2x.png"><img src="b@2x.png">)"},
        {R"(<img src="images/a.png">)", 1, R"(<img src="images/a.png">)"},
        {R"(<img src="photo.jpg"> .pngs)", 2, R"(<img src="photo.jpg"> @2x.pngs)"},
        {"", 2, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HelpViewController::pageForScale(c.page, c.scale), c.expected) << c.page;
}

TEST_F(HelpViewControllerTest, ThePageLiesClearOverTheBackgroundOfTheOrientation) {
    ui::WebView& web = *help->helpWebView();
    EXPECT_EQ(web.title(), "Help");
    EXPECT_FALSE(web.isOpaque());
    EXPECT_TRUE(web.backgroundColor().isClear());
    EXPECT_EQ(web.baseFolder(), foundation::Bundle::main().resourcePath().lexically_normal());
    // Content more than twice as high as the view shows that the whole page was laid out and has
    // to scroll.
    EXPECT_GT(web.scrollView().contentSize().height, 2 * web.bounds().height());
    EXPECT_EQ(backgroundName(), "help_bg_land.jpg");

    // Turned upright, the page is laid out again at its new width.
    help->willRotateToInterfaceOrientation(ui::InterfaceOrientation::Portrait, 0.3);
    turn({768, 1024});
    EXPECT_EQ(backgroundName(), "help_bg.jpg");
    // Equal widths mean the text was wrapped again for the narrower view, leaving nothing to
    // scroll sideways.
    EXPECT_EQ(web.scrollView().contentSize().width, web.bounds().width());
    EXPECT_LT(web.bounds().width(), 776);
    // No resize follows this time: the announcement of the rotation alone has to change the
    // background.
    help->willRotateToInterfaceOrientation(ui::InterfaceOrientation::LandscapeLeft, 0.3);
    EXPECT_EQ(backgroundName(), "help_bg_land.jpg");
}

TEST_F(HelpViewControllerTest, EveryPictureOfThePageIsShownAtEitherScale) {
    // Declared outside the block because the capture writes into it; the block ends the capture
    // before the lines are judged.
    std::vector<std::string> lines;
    {
        foundation::LogCapture capture([&lines](std::string_view line) { lines.emplace_back(line); });
        for (double scale : {1.0, 2.0}) {
            // Set before the controller is made, so that its page is loaded for this scale; a new
            // controller for each round keeps the first page from being reused.
            ui::Screen::main().setScale(scale);
            auto controller = std::make_shared<HelpViewController>();
            controller->view().setFrame(ui::Rect(0, 0, 776, 615));
            controller->view().layoutIfNeeded();
            controller->view().renderToImage(scale);
        }
        // The main screen is shared by the whole process, so its scale is put back for later
        // tests.
        ui::Screen::main().setScale(1);
    }
    // front() is only evaluated when the expectation fails, and then there is at least one line to
    // show.
    EXPECT_TRUE(lines.empty()) << lines.front();
}
