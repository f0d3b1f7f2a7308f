/*
 * Drives the Twitter and Facebook compose screens, in their tablet and phone forms, through a
 * headless window. A screen is shown inside a navigation controller presented from a root
 * controller, text is typed into it, and its publish and bar buttons are tapped. The Twitter
 * screens report to a delegate, the Facebook ones run blocks that their owner sets. In these tests
 * Cancel closes nothing by itself: it tells the owner, and the test then dismisses the screen. The
 * layout tests rely on the text being set after the view has loaded and before it appears.
 */
#include "social/compose/KRFBPublishController.h"
#include "social/compose/KRFBPublishController_iPad.h"
#include "social/compose/KRFBPublishController_iPhone.h"
#include "social/compose/KRTwitterPublishController.h"
#include "social/compose/KRTwitterPublishControllerDelegate.h"
#include "social/compose/KRTwitterPublishController_iPad.h"
#include "social/compose/KRTwitterPublishController_iPhone.h"
#include "social/views/KRUILabelAdditions.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/HeadlessDriver.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "tests/support/SimulatedTime.h"

#include <gtest/gtest.h>

#include <functional>

using namespace social;

namespace {

// Records what the Twitter compose screen tells its delegate.
struct TwitterCalls : KRTwitterPublishControllerDelegate {
    // One list for all three calls, so that a comparison checks their order as well as their
    // number.
    std::vector<std::string> calls;
    void krTwitterPublishControllerPublishWithMessage(KRTwitterPublishController&,
                                                      const std::string& message) override {
        calls.push_back("publish " + message);
    }
    void willDismissKRTwitterPublishController(KRTwitterPublishController&) override {
        calls.push_back("willDismiss");
    }
    void didDismissKRTwitterPublishController(KRTwitterPublishController&) override {
        calls.push_back("didDismiss");
    }
};

// Sets up an upright tablet of 768 by 1024, matching `window`; a test for another size changes
// both the screen and the window before it makes its compose screen.
class ComposeScreenTest : public testing::Test {
protected:
    ComposeScreenTest() { ui::Screen::main().setBounds({0, 0, 768, 1024}); }
    ~ComposeScreenTest() override {
        // The input being edited is held outside the fixture, so a field still open at the end is
        // closed here and does not stay the editing one for the next test.
        if (ui::TextInput* open = ui::TextInput::editingInput())
            open->resignFirstResponder();
        ui::Screen::main().setBounds({0, 0, 1024, 768});
    }

    // The screen on top of a navigation controller, presented from the window's root.
    void show(const std::shared_ptr<KRComposeScreen>& screen) {
        // The root has to be in the window before it can present anything. `navigation` keeps the
        // shown screen alive until the next show() replaces it or a test resets it.
        window.setRootViewController(root);
        navigation = std::make_shared<ui::NavigationController>(screen);
        root->presentViewController(navigation, false);
        driver.finishAnimations();
    }
    void tapBarButton(const std::shared_ptr<ui::BarButtonItem>& item) {
        // A failed assertion leaves this helper and not the calling test; it keeps a missing
        // button from being dereferenced.
        ASSERT_TRUE(item);
        driver.tap(*item->view());
    }
    void type(KRComposeScreen& screen, std::string_view text) {
        // handleText() names no field: it goes to whichever input is being edited. The tap makes
        // that the message field, and the assertion keeps text from going elsewhere.
        driver.tap(screen.textView());
        ASSERT_TRUE(screen.textView().isEditing());
        ui::TextInput::handleText(text);
    }

    testing_support::SimulatedTime time;
    ui::Window window{{768, 1024}, 1};
    ui::HeadlessDriver driver{window};
    std::shared_ptr<ui::ViewController> root = std::make_shared<ui::ViewController>("Root");
    std::shared_ptr<ui::NavigationController> navigation;
};

// Both tablet forms place their views alike; only the thumbnail differs.
void expectTabletLayout(KRComposeScreen& screen, ui::ImageView* thumbnail, std::string_view thumbnailName) {
    double width = screen.view().bounds().width();
    EXPECT_EQ(screen.titleLabel().frame(), ui::Rect(20, 10, width - 40, 40));
    EXPECT_EQ(screen.titleLabel().font(), ui::Font::boldSystemFont(20));
    EXPECT_EQ(screen.panelImageView().frame(), ui::Rect(20, 60, width - 40, 180));
    // The same frame as the panel above: the text is written over the panel's picture.
    EXPECT_EQ(screen.textView().frame(), ui::Rect(20, 60, width - 40, 180));
    EXPECT_EQ(screen.panelImageView().image()->name(), "support_comment_panel.png");
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_EQ(thumbnail->image(), ui::Image::named(thumbnailName));
    // The thumbnail takes the size of its own image, so a new picture changes this frame without a
    // change here.
    EXPECT_EQ(thumbnail->frame(), ui::Rect(ui::Point(0, 240), thumbnail->image()->size()));
    EXPECT_EQ(screen.nameLabel().frame(), ui::Rect(200, 300, width - 128, 36));
    EXPECT_EQ(screen.nameLabel().font(), ui::Font::boldSystemFont(18));
    // The description keeps a fixed width of 320 and gets its height from its text. The check for
    // more than two lines makes sure that the text really wrapped, so the comparison with
    // contentHeight() is not met by a single line.
    ui::Rect description = screen.descriptionLabel().frame();
    EXPECT_EQ(description.origin, ui::Point(200, 336));
    EXPECT_EQ(description.width(), 320);
    EXPECT_GT(description.height(), 2 * screen.descriptionLabel().font().lineHeight()); // a long text
    EXPECT_EQ(description.height(), KRUILabelAdditions::contentHeight(screen.descriptionLabel()));
    EXPECT_EQ(screen.descriptionLabel().font(), ui::Font::systemFont(18));
    ui::Rect publish = screen.publishButton().frame();
    EXPECT_EQ(publish,
              ui::Rect((width - 220) / 2, 480, 220, screen.publishButton().backgroundImage()->size().height));
    EXPECT_EQ(screen.publishButton().backgroundImage()->name(), "food_button_normal.png");
    EXPECT_EQ(screen.backgroundImageView()->image(), ui::Image::named("modal_background.png"));
    // Landscape is refused even when the form is shown on a landscape screen, as the Facebook test
    // does.
    EXPECT_FALSE(screen.shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation::LandscapeLeft));
    EXPECT_TRUE(screen.shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation::Portrait));
}

// Has to wrap to more than two lines at a width of 320 in the 18 point font, or the height check
// in expectTabletLayout() fails; keep that in mind when shortening it.
const std::string longDescription =
    "A night of 7 hrs 30 min with two short wakings before the alarm rang in a light phase.";

} // namespace

class KRTwitterPublishControllerTest : public ComposeScreenTest {};
class KRFBPublishControllerTest : public ComposeScreenTest {};

TEST_F(KRTwitterPublishControllerTest, TheTabletFormPlacesItsViewsAndFitsTheDescriptionOnAppearing) {
    auto screen = std::make_shared<KRTwitterPublishController_iPad>();
    // Asking for the view loads it. The description set next is therefore too late for any fitting
    // done while loading, and its right height shows that appearing fits it again.
    screen->view();
    screen->descriptionLabel().setText(longDescription); // filled after loading, as a poster does
    show(screen);
    // The expected frames are derived from this width, so a wrong width has to stop the test
    // before they are compared.
    ASSERT_EQ(screen->view().bounds().width(), 768);
    expectTabletLayout(*screen, screen->thumbnailImageView(), "twitter_thumb.png");
    EXPECT_EQ(screen->title(), "Share");
    EXPECT_EQ(screen->titleLabel().text(), "Message");
    EXPECT_EQ(screen->publishButton().title(), "Publish"); // from the main table
    EXPECT_EQ(screen->textView().font(), ui::Font::systemFont(16));
    EXPECT_EQ(screen->textView().keyboardType(), ui::KeyboardType::ASCIICapable);
    EXPECT_EQ(screen->textView().autocorrectionType(), ui::AutocorrectionType::No);
    EXPECT_EQ(screen->navigationItem().leftBarButtonItem()->title(), "Cancel");
    // The tablet form has no bar button for posting; its publish button is the single way to send.
    EXPECT_EQ(screen->navigationItem().rightBarButtonItem(), nullptr);
}

TEST_F(KRFBPublishControllerTest, TheTabletFormPlacesItsViewsAndFitsTheDescriptionOnAppearing) {
    // On the desktop's landscape screen, where appearing lays out for landscape.
    ui::Screen::main().setBounds({0, 0, 1024, 768});
    // Screen and window are turned together, before the form is made, so that the form and its
    // presentation see the same size.
    window.resize({1024, 768});
    auto screen = std::make_shared<KRFBPublishController_iPad>();
    screen->view();
    screen->descriptionLabel().setText(longDescription);
    show(screen);
    ASSERT_EQ(screen->view().bounds().width(), 1024);
    expectTabletLayout(*screen, screen->thumbnailImageView(), "fb_thumb.png");
    EXPECT_EQ(screen->publishButton().title(), "Publish"); // "MessagePrompt" of the Facebook table
    // The base screen's own portrait background.
    EXPECT_EQ(KRFBPublishController().portraitBackgroundImageName(), "iphone_images/fb_background.png");
    EXPECT_TRUE(ui::Image::named("iphone_images/fb_background.png"));
}

// Publishing leaves the screen open, so one showing can go through all the buttons. The tablet
// form gives one publish call and then willDismiss; the phone form, with its extra Post button,
// gives two publish calls first.
TEST_F(KRTwitterPublishControllerTest, TheTypedTextReachesTheDelegateFromPublishAndPost) {
    struct Case {
        std::function<std::shared_ptr<KRTwitterPublishController>()> make;
        bool hasPost;
    };
    const Case cases[] = {
        {[] { return std::make_shared<KRTwitterPublishController_iPad>(); }, false},
        {[] { return std::make_shared<KRTwitterPublishController_iPhone>(); }, true},
    };
    for (const Case& each : cases) {
        auto screen = each.make();
        // This is the sole owner of the delegate: the screen does not keep it alive, which the
        // reset further down depends on.
        auto owner = std::make_shared<TwitterCalls>();
        screen->setDelegate(owner);
        // Set before the screen is shown, to check that loading and appearing keep the text;
        // typing then adds to its end, giving "Slept well #night".
        screen->textView().setText("Slept well");
        show(screen);
        type(*screen, " #night");
        driver.tap(screen->publishButton());
        if (each.hasPost) {
            EXPECT_EQ(screen->navigationItem().rightBarButtonItem()->title(), "Post");
            tapBarButton(screen->navigationItem().rightBarButtonItem());
        }
        tapBarButton(screen->navigationItem().leftBarButtonItem());
        std::vector<std::string> expected{"publish Slept well #night"};
        if (each.hasPost)
            expected.push_back("publish Slept well #night");
        expected.push_back("willDismiss");
        EXPECT_EQ(owner->calls, expected) << screen->className();

        // A delegate that has gone is not told.
        owner.reset();
        driver.tap(screen->publishButton());
        // Root has to be free again before the next form can be presented from it.
        root->dismissViewController(false);
    }
}

// The two calls mark different moments: willDismiss comes with the tap on Cancel, didDismiss once
// the screen has really gone.
TEST_F(KRTwitterPublishControllerTest, ThePhoneFormTellsTheDelegateOnceItHasDisappeared) {
    auto screen = std::make_shared<KRTwitterPublishController_iPhone>();
    auto delegate = std::make_shared<TwitterCalls>();
    screen->setDelegate(delegate);
    show(screen);
    tapBarButton(screen->navigationItem().leftBarButtonItem());
    EXPECT_EQ(delegate->calls, std::vector<std::string>{"willDismiss"}); // not gone yet
    // Dismissed with animation, unlike in the other tests, so that there is a moment when the
    // dismissal has begun but didDismiss must not have been sent.
    root->dismissViewController(true);
    EXPECT_EQ(delegate->calls, std::vector<std::string>{"willDismiss"});
    driver.finishAnimations();
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"willDismiss", "didDismiss"}));
}

// The blocks are set one at a time to show that they are independent: with the left one alone,
// Cancel records "left" and publish still does nothing, so the list goes straight from "left" to
// the first "right".
TEST_F(KRFBPublishControllerTest, CancelRunsTheLeftBlockAndPublishAndPostTheRightOneWhenSet) {
    struct Case {
        std::function<std::shared_ptr<KRFBPublishController>()> make;
        bool hasPost;
    };
    const Case cases[] = {
        {[] { return std::make_shared<KRFBPublishController_iPad>(); }, false},
        {[] { return std::make_shared<KRFBPublishController_iPhone>(); }, true},
    };
    for (const Case& each : cases) {
        auto screen = each.make();
        show(screen);
        // No block set: each button does nothing.
        driver.tap(screen->publishButton());
        tapBarButton(screen->navigationItem().leftBarButtonItem());

        std::vector<std::string> calls;
        screen->setLeftButtonBlock([&] { calls.push_back("left"); });
        tapBarButton(screen->navigationItem().leftBarButtonItem());
        driver.tap(screen->publishButton()); // the right block is still unset
        // Refers to `screen` instead of copying the pointer; a copy kept in the screen's own block
        // would make the screen own itself and never go away. The block reads the text when it
        // runs, so it sees what is typed after it was set.
        screen->setRightButtonBlock([&] { calls.push_back("right " + screen->textView().text()); });
        type(*screen, "Good morning");
        driver.tap(screen->publishButton());
        if (each.hasPost) {
            EXPECT_EQ(screen->navigationItem().rightBarButtonItem()->title(), "Post");
            tapBarButton(screen->navigationItem().rightBarButtonItem());
        }
        std::vector<std::string> expected{"left", "right Good morning"};
        if (each.hasPost)
            expected.push_back("right Good morning");
        EXPECT_EQ(calls, expected) << screen->className();
        root->dismissViewController(false);
    }
}

// Covers a button whose action destroys everything around it. The block removes itself from the
// screen and then releases the screen while the tap is still being handled, so both have to last
// until the call returns.
TEST_F(KRFBPublishControllerTest, ABlockMayDropTheScreenAndItself) {
    auto screen = std::make_shared<KRFBPublishController_iPhone>();
    // A weak pointer lets the block reach the screen without keeping it alive, and tells at the
    // end whether it has gone.
    std::weak_ptr<KRFBPublishController> weak = screen;
    bool ran = false;
    screen->setRightButtonBlock([this, weak, &ran] {
        if (auto self = weak.lock())
            self->setRightButtonBlock({}); // the block itself goes
        // Dismissing drops root's hold on the navigation controller, and the reset below drops the
        // fixture's. The locked pointer above has already gone out of scope, so it does not delay
        // the release.
        root->dismissViewController(false);
        navigation.reset(); // and with it the last owner of the screen
        // Written after the releases, so it also shows that the block could run to its end and
        // still use what it captured.
        ran = true;
    });
    show(screen);
    // Taken before the test gives up its own pointer, after which the button can no longer be
    // reached through `screen`.
    ui::Button* publish = &screen->publishButton();
    screen.reset();
    driver.tap(*publish);
    EXPECT_TRUE(ran);
    // Gives work still pending after the tap time to finish and let go of the screen before its
    // end is checked.
    driver.runFor(1);
    EXPECT_TRUE(weak.expired());
}

TEST_F(KRFBPublishControllerTest, ThePhoneFormsPlaceTheirMessageWhenAboutToAppear) {
    struct Case {
        std::function<std::shared_ptr<KRComposeScreen>()> make;
        const char* background;
        const char* panel;
    };
    const Case cases[] = {
        {[] { return std::make_shared<KRFBPublishController_iPhone>(); }, "facebook_publish_background.jpg",
         "support_comment_panel.png"},
        {[] { return std::make_shared<KRTwitterPublishController_iPhone>(); },
         "twitter_background_iphone.jpg", "twitter_message_panel.png"},
    };
    // Both sizes change before any form is made; the expected name label frame fits this width,
    // ending at 118 + 192 = 310 of 320.
    ui::Screen::main().setBounds({0, 0, 320, 480});
    window.resize({320, 480});
    for (const Case& each : cases) {
        auto screen = each.make();
        // Loaded but not yet shown: the message field has no frame at this point, so any frame
        // found later was given while appearing.
        screen->view();
        EXPECT_TRUE(screen->textView().frame().isEmpty()) << "placed only when about to appear";
        screen->descriptionLabel().setText(longDescription);
        show(screen);
        EXPECT_EQ(screen->backgroundImageView()->image(), ui::Image::named(each.background));
        EXPECT_EQ(screen->panelImageView().image()->name(), each.panel);
        ui::Rect panel = screen->panelImageView().frame();
        EXPECT_FALSE(panel.isEmpty());
        // An intersection equal to the field's own frame means that no part of the field sticks
        // out of the panel.
        EXPECT_EQ(panel.intersection(screen->textView().frame()), screen->textView().frame()); // inside
        // From top to bottom come title, panel and name; the panel may touch its neighbours but
        // not overlap them.
        EXPECT_GE(panel.y(), screen->titleLabel().frame().maxY());
        EXPECT_LE(panel.maxY(), screen->nameLabel().frame().y());
        EXPECT_EQ(screen->nameLabel().frame(), ui::Rect(118, 200, 192, 36));
        EXPECT_EQ(screen->textView().font(), ui::Font("HelveticaNeue", 15));
        EXPECT_EQ(screen->descriptionLabel().frame().height(),
                  KRUILabelAdditions::contentHeight(screen->descriptionLabel()));
        EXPECT_FALSE(
            screen->shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation::LandscapeRight));
        root->dismissViewController(false);
    }
}
