// orvelle-ui-demo: a gallery of the view layer's controls in a window, loaded from the
// interface file "ui/UiGallery.json" and localised through the bundle's strings tables.
//
//   orvelle-ui-demo [--page controls|lists|chart] [--screenshot FILE] [--quit-after SECONDS]
//
// The "lists" page shows the lists and choices instead (tools/ui-demo/ListsGallery.h): a
// table, a picker, a text field, an alert, an action sheet, a popover and a navigation stack.
// The "chart" page shows a GL render view drawing the graph atlas (tools/ui-demo/ChartGallery.h).
// With --quit-after the demo writes the screenshot that many seconds after it is ready and
// quits (also headless).
//
// Keys: S writes the window's contents to FILE (default "orvelle-ui-demo.png") and prints
// "screenshot FILE"; Q or Escape quits; any other key prints "key NAME". $ORVELLE_DISPLAY, $ORVELLE_SCALE and
// $ORVELLE_WINDOW_SIZE choose the display as for the program.

#include "app/controls/UICustomSwitch.h"
#include "core/localization/ViewLocalization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/ui/sdl/WindowBackends.h"
#include "tools/ui-demo/ChartGallery.h"
#include "tools/ui-demo/ListsGallery.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using orvelle::UICustomSwitch;

// The sheet the gallery presents: a text and a button that closes it.
class SheetController : public ui::ViewController {
public:
    // The sheet takes no interface file of its own: loadView below builds the whole view in code.
    SheetController() : ViewController("UiGallerySheet") {
        setModalPresentationStyle(PresentationStyle::FormSheet);
    }

    // Builds the view by hand and gives it to the controller with setView as the last step, once
    // the label and the button are in it and their texts are localised.
    void loadView() override {
        auto view = std::make_shared<ui::View>(ui::Rect(0, 0, 540, 620));
        view->setBackgroundColor(ui::Color::whiteColor());
        auto text = std::make_shared<ui::Label>(ui::Rect(20, 40, 500, 60));
        text->setText("_Loc_UiGallerySheet");
        text->setNumberOfLines(0);
        text->setTextAlignment(ui::TextAlignment::Center);
        text->setFont(ui::Font("Helvetica-Bold", 20));
        auto close = std::make_shared<ui::Button>(ui::Rect(200, 540, 140, 36));
        close->setTitle("_Loc_UiGalleryClose");
        close->setBackgroundImage(ui::Image::named("btn_menu.png")->stretchable(15, 5));
        close->setTitleColor(ui::Color::rgba(0.09, 0.18, 0.29));
        // The raw this is enough, since the button sits in the view this controller is given; a
        // shared pointer to the controller here would close a cycle of controller, view, button
        // and action.
        close->addAction(ui::TouchUpInside, [this](ui::Control&) { dismissViewController(true); });
        view->addSubview(text);
        view->addSubview(close);
        // Has to follow the addSubview calls, because it is handed only the root view. The "_Loc_"
        // titles set above are keys, and without this step nothing here would replace them with
        // words.
        orvelle::ViewLocalization::localizeView(*view);
        setView(view);
    }
};

// Binds its members and actions by name in the constructor, before there is a view, and first uses
// the members in viewDidLoad. The page's layout is not built here, only the pager's contents.
class GalleryController : public ui::ViewController {
public:
    GalleryController() : ViewController("UiGallery") {
        // The strings are the contract with the interface file: renaming an outlet or an action on
        // one side only breaks the connection. The members are still empty at this point.
        bindOutlet("tapButton", m_tapButton);
        bindOutlet("swatch", m_swatch);
        bindOutlet("tapLabel", m_tapLabel);
        bindOutlet("demoSwitch", m_switch);
        bindOutlet("tintedSwitch", m_tintedSwitch);
        bindOutlet("switchLabel", m_switchLabel);
        bindOutlet("volumeSlider", m_slider);
        bindOutlet("volumeLabel", m_volumeLabel);
        bindOutlet("pager", m_pager);
        bindOutlet("spinner", m_spinner);
        bindOutlet("spinnerButton", m_spinnerButton);
        bindOutlet("track", m_track);
        bindOutlet("box", m_box);
        bindAction("tapped", [this](ui::Control&) { tapped(); });
        // Reads m_switch and not the sender, so the label reports that switch whichever control
        // fires the action.
        bindAction("switchChanged",
                   [this](ui::Control&) { m_switchLabel->setText(m_switch->isOn() ? "On" : "Off"); });
        bindAction("volumeChanged", [this](ui::Control&) {
            // Rounds before the cast, which alone would cut off the fraction: a value of 0.426
            // gives 42.6 and shows "43 %", not "42 %".
            m_volumeLabel->setText(std::to_string(static_cast<int>(std::lround(m_slider->value() * 100))) +
                                   " %");
        });
        bindAction("toggleSpinner", [this](ui::Control&) { toggleSpinner(); });
        bindAction("animate", [this](ui::Control&) { animate(); });
        bindAction("presentSheet", [this](ui::Control&) {
            // Each press makes a new sheet, so no state carries over from the one shown before.
            presentViewController(std::make_shared<SheetController>(), true);
        });
    }

    // Needs the outlets connected, as it uses the switch, the slider and the pager without a
    // check.
    void viewDidLoad() override {
        m_tintedSwitch->setTintColor(ui::Color::rgba(1, 0.55, 0));
        m_tintedSwitch->setOn(true);
        m_slider->setContinuous(true);
        // Three pages of colour for the pager.
        const ui::Color colours[] = {ui::Color::rgba(0.95, 0.55, 0.35), ui::Color::rgba(0.45, 0.75, 0.45),
                                     ui::Color::rgba(0.45, 0.6, 0.9)};
        for (int page = 0; page < 3; ++page) {
            // Pages lie 300 apart with a margin of 10 on each side: page 1 covers x from 310 to
            // 590. The step has to agree with the width the pager scrolls by.
            auto view = std::make_shared<ui::Label>(ui::Rect(page * 300.0 + 10, 10, 280, 130));
            view->setBackgroundColor(colours[page]);
            view->setText("Page " + std::to_string(page + 1));
            view->setTextAlignment(ui::TextAlignment::Center);
            view->setFont(ui::Font("Helvetica-Bold", 28));
            view->setTextColor(ui::Color::whiteColor());
            m_pager->addSubview(view);
        }
    }

    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation) const override { return true; }

private:
    // Counts first and then derives both outputs from the count: the first tap gives green and
    // "Tapped 1 time", the second red and "Tapped 2 times".
    void tapped() {
        ++m_taps;
        m_swatch->setBackgroundColor(m_taps % 2 ? ui::Color::rgba(0.15, 0.7, 0.2)
                                                : ui::Color::rgba(0.85, 0.15, 0.15));
        m_tapLabel->setText("Tapped " + std::to_string(m_taps) + (m_taps == 1 ? " time" : " times"));
    }

    // Asks the spinner for its state instead of keeping a flag that could get out of step. The
    // title names what the next press will do.
    void toggleSpinner() {
        if (m_spinner->isAnimating()) {
            m_spinner->stopAnimating();
            m_spinnerButton->setTitle("Spin");
        } else {
            m_spinner->startAnimating();
            m_spinnerButton->setTitle("Stop");
        }
    }

    // Sends the box to the side it is not on, judged by its centre. On a track 400 wide a box at
    // 30 is left of 200 and goes to 370; the next call finds 370 and returns it to 30.
    void animate() {
        bool right = m_box->center().x < m_track->bounds().width() / 2;
        // The block captures the local "right" by reference, so it may run only during this call.
        // A block kept for later would have to copy it.
        ui::View::animate(1.0, [&] {
            m_box->setCenter({right ? m_track->bounds().width() - 30 : 30, m_box->center().y});
            m_box->setTransform(right ? ui::AffineTransform::rotation(M_PI / 2) : ui::AffineTransform{});
            m_box->setAlpha(right ? 0.5 : 1);
        });
    }

    std::shared_ptr<ui::Button> m_tapButton;
    std::shared_ptr<ui::View> m_swatch;
    std::shared_ptr<ui::Label> m_tapLabel;
    std::shared_ptr<UICustomSwitch> m_switch;
    std::shared_ptr<UICustomSwitch> m_tintedSwitch;
    std::shared_ptr<ui::Label> m_switchLabel;
    std::shared_ptr<ui::Slider> m_slider;
    std::shared_ptr<ui::Label> m_volumeLabel;
    std::shared_ptr<ui::ScrollView> m_pager;
    std::shared_ptr<ui::ActivityIndicatorView> m_spinner;
    std::shared_ptr<ui::Button> m_spinnerButton;
    std::shared_ptr<ui::View> m_track;
    std::shared_ptr<ui::View> m_box;
    // Its parity picks the swatch's colour and its value the label's text.
    int m_taps = 0;
};

class GalleryDelegate : public ui::ApplicationDelegate {
public:
    GalleryDelegate(std::string screenshotPath, std::string page, double quitAfter)
        : m_screenshotPath(std::move(screenshotPath)), m_page(std::move(page)), m_quitAfter(quitAfter) {}

    // Installs the page and the key handler before it prints "ready", so a script that waits for
    // that line can send keys at once.
    void applicationDidFinishLaunching(ui::Application& application) override {
        // Any other name falls through to the controls page; main lets only the three known names
        // get this far.
        if (m_page == "lists")
            application.window().setRootViewController(makeListsGallery());
        else if (m_page == "chart")
            application.window().setRootViewController(makeChartGallery());
        else
            application.window().setRootViewController(std::make_shared<GalleryController>());
        application.setKeyHandler([&application, this](const std::string& key) {
            if (key == "S") {
                screenshot(application);
            } else if (key == "Q" || key == "Escape") {
                application.terminate();
            } else {
                std::printf("key %s\n", key.c_str());
                // Output to a pipe is normally buffered, so without the flush a reading script
                // would get the line late.
                std::fflush(stdout);
            }
        });
        std::printf("ready\n");
        std::fflush(stdout);
        // A negative delay means that no timer was asked for; zero is a valid delay.
        if (m_quitAfter >= 0)
            m_quitTimer = foundation::RunLoop::main().schedule(m_quitAfter, [&application, this] {
                // The picture is written before the application is told to quit.
                screenshot(application);
                application.terminate();
            });
    }

private:
    void screenshot(ui::Application& application) {
        // Draws a frame first, so that the picture shows the current state and not the last frame
        // presented.
        application.presentFrame();
        auto written = application.window().writePng(m_screenshotPath);
        // A failure is reported on the standard output like a success, and leaves the demo running
        // and its exit status alone.
        if (written)
            std::printf("screenshot %s\n", m_screenshotPath.c_str());
        else
            std::printf("screenshot failed: %s\n", written.error().message().c_str());
        std::fflush(stdout);
    }

    std::string m_screenshotPath;
    std::string m_page;
    double m_quitAfter;
    // A member, so that the timer's handle outlives the launch method that sets it.
    foundation::Timer m_quitTimer;
};

} // namespace

int main(int argc, char** argv) {
    std::string screenshot = "orvelle-ui-demo.png";
    std::string shownPage = "controls";
    double quitAfter = -1;
    for (int index = 1; index < argc; ++index) {
        std::string argument = argv[index];
        // Only a value after "--page" counts. An unknown name, or "--page" as the last argument,
        // matches none of the three names below and ends in the usage message.
        std::string page = argument == "--page" && index + 1 < argc ? argv[index + 1] : "";
        if (argument == "--screenshot" && index + 1 < argc) {
            screenshot = argv[++index];
        } else if (argument == "--quit-after" && index + 1 < argc) {
            char* end = nullptr;
            quitAfter = std::strtod(argv[++index], &end);
            // The number must fill the argument: "5s" stops at the "s" and is refused. Negative
            // values are refused too, since they stand for no timer.
            if (*end != '\0' || quitAfter < 0) {
                std::fprintf(stderr, "orvelle-ui-demo: --quit-after takes seconds, not \"%s\"\n",
                             argv[index]);
                return 2;
            }
        } else if (page == "controls" || page == "lists" || page == "chart") {
            shownPage = page;
            ++index;
        } else {
            std::fprintf(stderr, "usage: orvelle-ui-demo [--page controls|lists|chart] [--screenshot FILE] "
                                 "[--quit-after SECONDS]\n");
            return 2;
        }
    }
    // Both calls come before run, which leads to the first interface being loaded. The sheet is
    // made in code and therefore localises itself.
    UICustomSwitch::registerInterfaceClass();
    orvelle::ViewLocalization::localizeLoadedInterfaces();
    auto options = ui::Application::optionsFromEnvironment();
    options.title = "Orvelle UI demo";
    // Declared before the application and so destroyed after it; the key handler the application
    // is given points back to the delegate.
    GalleryDelegate delegate(screenshot, shownPage, quitAfter);
    ui::Application application;
    return application.run(delegate, options, ui::makeWindowBackend(options.display));
}
