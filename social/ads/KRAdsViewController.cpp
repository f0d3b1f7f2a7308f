/*
 * Builds one banner for each screen of the source and keeps m_screens in the same order, so that
 * an index reported by the pager finds the title and address belonging to it. loadView() puts the
 * pager into the view and then calls update(), which loads the banners and sets the first title.
 * Afterwards control comes back through the pager's delegate calls: a page shown changes the
 * navigation title, a link tapped opens the screen's address. The rest makes the back button from
 * the bundle's pictures, which subclasses can replace through the virtual methods.
 */
#include "social/ads/KRAdsViewController.h"

#include "platform/device/UrlOpener.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "social/ads/KRAdsContainerView.h"
#include "social/ads/KRAdsScreenSource.h"
#include "social/ads/KRBannerView.h"
#include "social/screens/NavigationButton.h"

namespace social {
namespace {

// The largest promotional picture read, in pixels each way.
constexpr int maximumPicturePixels = 4096;

// A promotional picture of the screens' folder, or nullptr (logged) when the name is not a
// plain file name there or the file cannot be read.
std::shared_ptr<ui::Image> screenPicture(const std::filesystem::path& folder, const std::string& fileName) {
    // A name such as "sub/a.png" differs from its last part "a.png" and is refused, which keeps
    // the read inside the folder. "." and ".." equal their own last part, so they need tests of
    // their own.
    std::filesystem::path name(fileName);
    if (fileName.empty() || name.filename() != name || name == "." || name == "..") {
        foundation::log("More apps: a screen's picture is not a file name of its folder");
        return nullptr;
    }
    auto picture = ui::Image::fromFile(folder / name, maximumPicturePixels);
    if (!picture) {
        foundation::logf("More apps: no picture {}: {}", fileName, picture.error().message());
        return nullptr;
    }
    return *picture;
}

} // namespace

KRAdsViewController::KRAdsViewController(std::shared_ptr<KRAdsScreenSource> source, AdsDevice device)
    : KRAdsViewController(std::move(source), device, foundation::Bundle::main()) {}

KRAdsViewController::KRAdsViewController(std::shared_ptr<KRAdsScreenSource> source, AdsDevice device,
                                         const foundation::Bundle& bundle)
    : KRAdsViewController("KRAdsViewController", std::move(source), device, bundle) {}

// Lets a subclass pass its own class name to the base. The pager is made here, not in loadView(),
// so containerView() can be used before the view is loaded.
KRAdsViewController::KRAdsViewController(std::string className, std::shared_ptr<KRAdsScreenSource> source,
                                         AdsDevice device, const foundation::Bundle& bundle)
    : ui::ViewController(std::move(className)), m_source(std::move(source)), m_device(device),
      m_bundle(bundle), m_containerView(std::make_shared<KRAdsContainerView>(device)) {
    m_containerView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    m_containerView->setDelegate(this);
    m_containerView->setHidden(true); // until the banners are in
}

// The pager is shared and may outlive the screen, so it must not keep the plain pointer to it.
KRAdsViewController::~KRAdsViewController() {
    m_containerView->setDelegate(nullptr);
}

std::shared_ptr<KRAdsViewController>
KRAdsViewController::adsViewController(std::shared_ptr<KRAdsScreenSource> source) {
    return std::make_shared<KRAdsViewController>(std::move(source));
}

void KRAdsViewController::loadView() {
    setView(std::make_shared<ui::View>(ui::Screen::main().bounds()));
    // The highlighted picture alone decides whether there is a back button; it is looked for in
    // "images" first, then at the top of the bundle.
    if (m_bundle.pathForResource("base_navigation_button_highlighted", "png", "images") ||
        m_bundle.pathForResource("base_navigation_button_highlighted", "png")) {
        // A result equal to the key counts as no translation, and the button is then made without
        // text.
        std::string title = m_bundle.localizedString("BackButtonTitle", {}, "Localizable");
        addBackNavigationButtonWithText(title == "BackButtonTitle" ? "" : title);
    }
    // The pager gets its size before update(), because the banners are placed by its width.
    m_containerView->setFrame(view().bounds());
    view().addSubview(m_containerView);
    update();
}

// loadBanners() must come first, as it fills m_screens. With no screens the title stays as it was.
void KRAdsViewController::update() {
    loadBanners();
    if (!m_screens.empty())
        navigationItem().setTitle(m_screens.front().title);
}

void KRAdsViewController::loadBanners() {
    // Without a source the list is empty, so m_source is used further down only when it exists.
    m_screens = m_source ? m_source->screens() : std::vector<KRAdsScreen>{};
    auto& banners = m_containerView->bannerViews();
    // The scroll view holds the banners too, so clearing the list alone would leave the old ones
    // on the page.
    for (auto& banner : banners) {
        banner->setDelegate(nullptr);
        banner->removeFromSuperview();
    }
    banners.clear();

    if (!m_screens.empty()) {
        std::filesystem::path folder = m_source->screensPath();
        bool landscape = ui::isLandscape(interfaceOrientation());
        for (const KRAdsScreen& screen : m_screens) {
            auto banner = std::make_shared<KRBannerView>(m_device);
            // Link taps go to the pager, not straight here: it turns the banner into an index and
            // passes that on.
            banner->setDelegate(m_containerView.get());
            banner->setTitle(screen.title);
            banner->setDescription(screen.text);
            // A screen that names no picture leaves the banner's untouched; one whose picture
            // cannot be read sets nullptr, and the banner is still added.
            if (screen.portrait)
                banner->setPortraitImage(screenPicture(folder, *screen.portrait));
            if (screen.landscape)
                banner->setLandscapeImage(screenPicture(folder, *screen.landscape));
            landscape ? banner->layoutLandscape() : banner->layoutPortrait();
            banners.push_back(std::move(banner));
        }
    }
    // Runs after the list is complete, since the content width and the range of the current index
    // come from the number of banners.
    m_containerView->updateScrollView();
    m_containerView->setHidden(false);
}

void KRAdsViewController::layoutPortrait() {
    m_containerView->layoutPortrait();
}

void KRAdsViewController::layoutLandscape() {
    m_containerView->layoutLandscape();
}

bool KRAdsViewController::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const {
    return m_device == AdsDevice::Tablet || orientation == ui::InterfaceOrientation::Portrait;
}

void KRAdsViewController::willRotateToInterfaceOrientation(ui::InterfaceOrientation orientation,
                                                           double duration) {
    ui::ViewController::willRotateToInterfaceOrientation(orientation, duration);
    // Chosen by the orientation being turned to, not by the present one.
    ui::isLandscape(orientation) ? layoutLandscape() : layoutPortrait();
}

void KRAdsViewController::containerViewDidShowBannerAtIndex(KRAdsContainerView&, int index) {
    // The sign is tested before the cast, which would turn -1 into a huge number. An empty pager
    // can report index 0, which fails the size test and leaves the title alone.
    if (index >= 0 && std::size_t(index) < m_screens.size())
        navigationItem().setTitle(m_screens[std::size_t(index)].title);
}

void KRAdsViewController::containerViewDidTouchBannerLinkAtIndex(KRAdsContainerView&, int index) {
    if (index < 0 || std::size_t(index) >= m_screens.size())
        return;
    // A screen without an address ignores the tap.
    if (const auto& url = m_screens[std::size_t(index)].url)
        device::UrlOpener::shared().open(*url);
}

std::shared_ptr<ui::Image> KRAdsViewController::bundlePicture(const std::string& fileName) const {
    // The program's own bundle keeps its pictures cached, and picks the screen's scale.
    if (&m_bundle == &foundation::Bundle::main())
        return ui::Image::named(fileName);
    // The bundle takes name and type apart: "base_navigation_button_normal.png" becomes
    // "base_navigation_button_normal" and "png".
    std::filesystem::path name(fileName);
    std::string stem = name.stem().string(), type = name.extension().string();
    if (!type.empty())
        type.erase(0, 1); // the dot
    auto path = m_bundle.pathForResource(stem, type, "images");
    if (!path)
        path = m_bundle.pathForResource(stem, type);
    if (!path)
        return nullptr;
    auto picture = ui::Image::fromFile(*path);
    if (!picture) {
        foundation::logf("More apps: {}", picture.error().message());
        return nullptr;
    }
    return *picture;
}

// Any state other than 0 gets the highlighted picture.
std::shared_ptr<ui::Image> KRAdsViewController::backNavigationButtonImageForState(unsigned state) const {
    auto picture = bundlePicture(state == 0 ? "base_back_navigation_button_normal.png"
                                            : "base_back_navigation_button_highlighted.png");
    return picture ? picture->stretchable(14, 0) : nullptr;
}

std::shared_ptr<ui::Image> KRAdsViewController::navigationButtonImageForState(unsigned state) const {
    auto picture = bundlePicture(state == 0 ? "base_navigation_button_normal.png"
                                            : "base_navigation_button_highlighted.png");
    return picture ? picture->stretchable(14, 0) : nullptr;
}

double KRAdsViewController::widthForNavigationButtonText(const std::string& text) {
    return navigationButtonTextWidth(text);
}

// Both pictures and both offsets come from virtual methods, so a subclass changes the button's
// look without building it anew.
std::shared_ptr<ui::Button> KRAdsViewController::backBarButtonItemWithText(const std::string& text) const {
    return backNavigationButton(text, backNavigationButtonImageForState(0),
                                backNavigationButtonImageForState(1), backButtonTextLeftOffset(),
                                textHorizontalOffset());
}

void KRAdsViewController::addBackNavigationButtonWithText(const std::string& text) {
    auto button = backBarButtonItemWithText(text);
    // The action holds a plain pointer, so the button does not keep the screen alive. The call is
    // virtual, so a subclass decides what a tap does.
    button->addAction(ui::TouchUpInside, [this](ui::Control&) { backNavigationButtonTapped(); });
    navigationItem().setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(button));
}

void KRAdsViewController::backNavigationButtonTapped() {
    // Outside a navigation controller there is nothing to pop, and the tap does nothing.
    if (ui::NavigationController* navigation = navigationController())
        navigation->popViewController(true);
}

} // namespace social
