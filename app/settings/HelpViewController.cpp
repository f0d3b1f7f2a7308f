/*
 * Loads one HTML page from the bundle into a web view and keeps the picture behind it matched to
 * the orientation. viewDidLoad sets the first background, then reads the page, adapts its picture
 * names to the screen's scale and loads it. Later rotations change the background alone.
 */
#include "app/settings/HelpViewController.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/File.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/web/WebView.h"

namespace orvelle {

namespace {

// The limit handed to File::read: 4 << 20 is 4194304 bytes, or 4 MiB.
constexpr std::size_t maximumPageSize = 4 << 20;

} // namespace

HelpViewController::HelpViewController() : ui::ViewController("HelpViewController") {
    bindOutlet("helpWebView", m_helpWebView);
    bindOutlet("backgroundImageView", m_backgroundImageView);
}

std::string HelpViewController::pageForScale(std::string page, double scale) {
    if (scale != 2)
        return page;
    constexpr std::string_view plain = ".png", sharp = "@2x.png";
    for (std::size_t at = page.find(plain); at != std::string::npos; at = page.find(plain, at + sharp.size()))
        page.replace(at, plain.size(), sharp);
    return page;
}

void HelpViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    relocateSubviewsforOrientation(interfaceOrientation());
    if (!m_helpWebView)
        return;
    const foundation::Bundle& bundle = foundation::Bundle::main();
    std::string page;
    if (auto path = bundle.pathForResource("help_iPad.html", "")) {
        auto text = foundation::File::read(*path, maximumPageSize);
        if (text)
            page.assign(text->begin(), text->end());
        else
            foundation::logf("help: {}", text.error().message());
    } else {
        foundation::log("help: the bundle has no help_iPad.html");
    }
    // A missing or unreadable page leaves the string empty, and it is loaded all the same. The
    // resource path is the base for the page's relative names.
    m_helpWebView->loadHTMLString(pageForScale(std::move(page), ui::Screen::main().scale()),
                                  bundle.resourcePath());
    m_helpWebView->setBackgroundColor(ui::Color::clear());
    m_helpWebView->setOpaque(false);
}

void HelpViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
}

void HelpViewController::willRotateToInterfaceOrientation(ui::InterfaceOrientation orientation,
                                                          double duration) {
    ui::ViewController::willRotateToInterfaceOrientation(orientation, duration);
    // The orientation comes from the argument because the rotation is still ahead.
    relocateSubviewsforOrientation(orientation);
}

void HelpViewController::relocateSubviewsforOrientation(ui::InterfaceOrientation orientation) {
    if (m_backgroundImageView)
        m_backgroundImageView->setImage(
            ui::Image::named(ui::isLandscape(orientation) ? "help_bg_land.jpg" : "help_bg.jpg"));
}

} // namespace orvelle
