/*
 * Runs a screen with a horizontally scrolling strip of sound pack tabs above a content area that
 * shows either the sound lists or one pack's details. The first appearance builds the strip from
 * the catalogue's packs that are not installed; a tap on a tab arrives with its tag, which selects
 * the pack, hides the lists and puts a freshly loaded details view in their place. Going back to
 * the lists drops that view again. m_inappContent, m_tabs and the tags share one order, so they
 * must be rebuilt together. Appearance changes and rotation all end in one relocation step that
 * reapplies the fixed frames.
 */
#include "packs/screens/MusicShopViewController.h"

#include "app/music/MusicTracksViewController.h"
#include "app/utils/NWUtils.h"
#include "core/analytics/KREventsLogger.h"
#include "core/localization/Localization.h"
#include "core/localization/ViewLocalization.h"
#include "packs/catalogue/NWPurchasesManager.h"
#include "packs/items/InappItem.h"
#include "packs/screens/MusicPackageDetailsView_iPad.h"
#include "packs/screens/MusicTabView.h"
#include "platform/device/UrlOpener.h"
#include "platform/foundation/Check.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

namespace packs {

namespace {

using ui::InterfaceOrientation;

constexpr const char* pageName = "MusicViewController";
// The sound lists' frames in each orientation.
constexpr ui::Size listsLandscape{1024, 628};
// Both list sizes are measured from the top of the content view, so they include the height that
// the strip covers.
constexpr ui::Size listsPortrait{768, 884};
// The details view's frames.
const ui::Rect detailsLandscape{0, MusicShopViewController::stripHeight, 1024, 434};
// The heights are the lists' heights less the strip: 628 - 194 = 434 in landscape and 884 - 194 =
// 690 here. Details and lists therefore end at the same bottom edge, and a change to one of these
// numbers needs the matching change in the others.
const ui::Rect detailsPortrait{0, MusicShopViewController::stripHeight, 768, 690};
// The strip's content height after a build, and after a relocation with a pack selected;
// the width for the fixed tab's right edge.
constexpr double stripContentHeight = 172;
constexpr double relocatedContentHeight = 176;
// Stands in for the fixed tab's real frame when the content width is recomputed during relocation;
// resolveMusicPackages reads the frame itself, so the two agree only while that tab ends at 268.
constexpr double fixedTabRightEdge = 268;
// The font of the tabs' names is fitted between these sizes.
constexpr int tabFontMax = 22;
constexpr int tabFontMin = 7;
// The gap right of the bar buttons.
constexpr double barButtonGap = 20;

} // namespace

MusicShopViewController::MusicShopViewController() : MusicShopViewController(NWPurchasesManager::manager()) {}

// The catalogue is kept by reference and must outlive the screen. The sound lists are created
// here, before any view is loaded, so m_musicViewController is never null in the methods below or
// in the destructor.
MusicShopViewController::MusicShopViewController(NWPurchasesManager& catalogue)
    : NWViewController("MusicShopViewController", "MusicShopViewController_iPad"), m_catalogue(catalogue),
      m_musicViewController(std::make_shared<orvelle::MusicTracksViewController>()) {
    bindOutlet("topNavigationView", m_topNavigationView);
    bindOutlet("musicShopScrollView", m_musicShopScrollView);
    bindOutlet("musicTabView", m_musicTabView);
    bindOutlet("selectedMusicTabImageView", m_selectedMusicTabImageView);
    bindOutlet("contentView", m_contentView);
    bindOutlet("getBonusesButton", m_getBonusesButton);
    bindAction("showMusicTab", [this](ui::Control&) { showMusicTab(); });
}

MusicShopViewController::~MusicShopViewController() {
    // The lists are held by shared pointer and may live longer than this object, so the pointer to
    // it that viewDidLoad gave them is cleared first.
    m_musicViewController->setParentController(nullptr);
    // A tab held elsewhere (its view outliving the screen) tells no one of a tap.
    for (const auto& tab : m_tabs)
        tab->setDelegate(nullptr);
    // Removing the details view is not enough to silence it: a preview still loading would start
    // to play after the screen is gone.
    if (m_musicPackageDetailsView)
        m_musicPackageDetailsView->stopPlaying();
}

void MusicShopViewController::viewDidLoad() {
    NWViewController::viewDidLoad();
    // Only these three outlets are required, and the code below uses them without a null check
    // once the view is loaded. The other outlets may be missing and are tested at each use.
    ORVELLE_CHECK(
        m_contentView && m_topNavigationView && m_musicShopScrollView,
        "MusicShopViewController_iPad needs contentView, topNavigationView and musicShopScrollView");
    setTitle(orvelle::Localization::Instance().localizationForKey("_Loc_MUSIC"));
    m_musicShopScrollView->setDecelerationRate(0.99);

    m_musicViewController->setParentController(this);
    addChildViewController(m_musicViewController);
    ui::View& lists = m_musicViewController->view();
    ui::Rect bounds = view().bounds();
    // This frame holds only until the first appearance, when layOutLists replaces it with the
    // fixed size for the orientation.
    lists.setFrame({0, listsTop, bounds.width(), bounds.height() - listsTop});
    lists.setAutoresizingMask(ui::AutoresizingNone); // laid out by the shop in each orientation
    // Below the strip, whose tabs take the touches that reach them.
    m_contentView->insertSubviewBelow(m_musicViewController->viewShared(), *m_topNavigationView);

    createLeftButtonItem();
    updateLeftButtonItemForOrientation(interfaceOrientation());
    // Starting the count again with each load makes the next viewWillAppear fill the strip of the
    // newly loaded view.
    m_appearsCount = 0;
}

// Passes the appearance on to the lists by hand. beginAppearance here pairs with endAppearance in
// viewDidAppear, and the two disappearance methods form the same kind of pair, so an override must
// keep both halves.
void MusicShopViewController::viewWillAppear(bool animated) {
    NWViewController::viewWillAppear(animated);
    m_musicViewController->beginAppearance(true, animated);
    orvelle::KREventsLogger::logger().logPageview(pageName);
    // The strip is built on the first appearance only. Later ones keep the existing tabs, and with
    // them the selected pack; a rebuild then comes from showMusicTabAnimated(false).
    if (m_appearsCount == 0)
        resolveMusicPackages();
    ++m_appearsCount;
    updateRightButtonItem();
    // Comes after the strip is resolved, because the layout depends on whether m_inappContent is
    // empty.
    relocateSubviewsToInterfaceOrientation(interfaceOrientation());
}

void MusicShopViewController::viewDidAppear(bool animated) {
    NWViewController::viewDidAppear(animated);
    m_musicViewController->endAppearance(true, animated);
}

// Stops the preview but keeps the details view, so the same pack is still shown when the screen
// comes back.
void MusicShopViewController::viewWillDisappear(bool animated) {
    NWViewController::viewWillDisappear(animated);
    m_musicViewController->beginAppearance(false, animated);
    if (m_musicPackageDetailsView)
        m_musicPackageDetailsView->stopPlaying();
}

void MusicShopViewController::viewDidDisappear(bool animated) {
    NWViewController::viewDidDisappear(animated);
    m_musicViewController->endAppearance(false, animated);
}

void MusicShopViewController::willRotateToInterfaceOrientation(InterfaceOrientation orientation,
                                                               double duration) {
    NWViewController::willRotateToInterfaceOrientation(orientation, duration);
    // The sound lists, a child, are told by the container itself.
    relocateSubviewsToInterfaceOrientation(orientation);
}

void MusicShopViewController::didRotateFromInterfaceOrientation(InterfaceOrientation previous) {
    NWViewController::didRotateFromInterfaceOrientation(previous);
    // Only now has the view its new size: the strip's width for centring, the lists' frames
    // against what resizing did to them.
    relocateSubviewsToInterfaceOrientation(interfaceOrientation());
}

ui::InterfaceOrientation MusicShopViewController::interfaceOrientation() const {
    // Before the view is in a window (it is about to appear) its frame tells how it stands.
    if (isViewLoaded()) {
        // view() is not const, hence the cast. The isViewLoaded test above keeps a mere question
        // about orientation from asking for a view that does not exist yet. Square bounds count as
        // portrait, and empty bounds fall through to the base class.
        auto* self = const_cast<MusicShopViewController*>(this);
        ui::View& shown = self->view();
        if (!shown.window() && !shown.bounds().isEmpty())
            return shown.bounds().width() > shown.bounds().height() ? InterfaceOrientation::LandscapeRight
                                                                    : InterfaceOrientation::Portrait;
    }
    return NWViewController::interfaceOrientation();
}

ui::View* MusicShopViewController::inappContent() const {
    return m_topNavigationView && !m_topNavigationView->isHidden() ? m_topNavigationView.get() : nullptr;
}

// Gives the lists the full fixed size from y 0, partly under the strip, and moves their inner
// views down instead. With s = 194 in landscape, the mode chooser and the entire music view both
// start at 194 and are 628 - 194 = 434 high. With no packs s is 0 and they take the full height.
void MusicShopViewController::layOutLists(InterfaceOrientation orientation, double s) {
    ui::View& lists = m_musicViewController->view();
    const bool landscape = ui::isLandscape(orientation);
    const ui::Size size = landscape ? listsLandscape : listsPortrait;
    lists.setFrame({{0, 0}, size});
    if (ui::View* chooser = m_musicViewController->selectModeView()) {
        ui::Rect frame = chooser->frame();
        // In portrait the chooser starts at the top and keeps the whole 884 points, strip or no
        // strip; only the entire music view is pushed down there.
        frame.origin.y = landscape ? s : 0;
        frame.size.height = landscape ? size.height - s : size.height;
        chooser->setFrame(frame);
    }
    if (ui::View* entire = m_musicViewController->entireMusicView()) {
        ui::Rect frame = entire->frame();
        entire->setFrame({frame.origin.x, s, frame.width(), size.height - s});
    }
    lists.setClipsToBounds(true);
}

void MusicShopViewController::resolveMusicPackages() {
    // The views to remove are collected first, so that no subview list changes while it is being
    // walked. In the scroll view only MusicTabView objects are taken; in the navigation view it is
    // any subview with a positive tag.
    std::vector<std::shared_ptr<ui::View>> old;
    for (const auto& subview : m_topNavigationView->subviews())
        if (subview->tag() > 0)
            old.push_back(subview);
    for (const auto& subview : m_musicShopScrollView->subviews())
        if (std::dynamic_pointer_cast<MusicTabView>(subview))
            old.push_back(subview);
    for (const auto& subview : old)
        subview->removeFromSuperview();
    m_tabs.clear();

    m_inappContent = m_catalogue.bankMusicInappItemsNotInstalled();
    // The strip is hidden when nothing is left to offer. stripHeightNow reads the same list, so
    // m_inappContent must be assigned before this line and the layout calls that follow.
    m_topNavigationView->setHidden(m_inappContent.empty());
    const double s = stripHeightNow();
    updateLeftButtonItemForOrientation(interfaceOrientation());
    layOutLists(interfaceOrientation(), s);

    // One font for every tab: the largest at which every pack's name fits its label.
    int fontSize = tabFontMax;
    std::shared_ptr<ui::Label> templateLabel;
    // A spare tab serves only for measuring and is dropped after the block. The smallest result
    // wins: names that fit at 22, 15 and 18 give 15 for all tabs. Without a tab or a name label
    // the size stays at 22.
    if (auto model = MusicTabView::createView(); model && model->inappNameLabel()) {
        ui::Label& label = *model->inappNameLabel();
        for (const auto& pack : m_inappContent) {
            label.setText(pack->name());
            fontSize = std::min(fontSize,
                                orvelle::NWUtils::getAdjustedFontSizeForLabel(label, tabFontMax, tabFontMin));
        }
    }

    // Pack tabs start at the right edge of the fixed tab, or at 2 when it is missing or hidden.
    // With an edge at 268, three packs are placed at 268, 528 and 788, and x ends at 1048, which
    // becomes the content width.
    double x = m_musicTabView && !m_musicTabView->isHidden() ? m_musicTabView->frame().maxX() : 2;
    for (std::size_t i = 0; i < m_inappContent.size(); ++i) {
        auto tab = MusicTabView::createView();
        ORVELLE_CHECK(tab, "the bundle needs the interface file MusicTabView_iPad");
        tab->setDelegate(this);
        tab->setInappItem(m_inappContent[i]);
        if (ui::Label* name = tab->inappNameLabel())
            name->setFont(name->font().withSize(fontSize));
        // Tags are the index plus one, because 0 means that no pack is selected. The third pack
        // has index 2 and tag 3, and is looked up again as m_inappContent[3 - 1].
        if (ui::Button* details = tab->showDetailsButton())
            details->setTag(int(i) + 1);
        tab->setFrame({x, tabTop, tabWidth, tabHeight});
        m_musicShopScrollView->addSubview(tab);
        m_tabs.push_back(tab);
        x += tabWidth;
    }
    m_musicShopScrollView->setContentSize({x, stripContentHeight});
    orvelle::ViewLocalization::localizeView(*m_topNavigationView);
}

// Returns from a pack's details to the sound lists. The unanimated call also rebuilds the strip
// once the screen has appeared; a tap on the fixed tab comes in animated and leaves the tabs as
// they are.
void MusicShopViewController::showMusicTabAnimated(bool animated) {
    if (!isViewLoaded())
        return;
    if (!animated && m_appearsCount > 0)
        resolveMusicPackages(); // packs installed meanwhile leave the strip
    m_musicViewController->viewWillAppear(animated);
    // With the tag at 0, relocation stops resizing the strip's content and centring a tab.
    m_selectedPurchaseTag = 0;
    removeDetailsView();
    m_musicViewController->view().setHidden(false);
    // The mark is reached through the screen's own pointer to the tab, which is still valid if the
    // rebuild above has just emptied m_tabs.
    if (m_selectedMusicPackageTab) {
        if (ui::ImageView* mark = m_selectedMusicPackageTab->selectedImageView())
            mark->setHidden(true);
        m_selectedMusicPackageTab.reset();
    }
    if (m_selectedMusicTabImageView)
        m_selectedMusicTabImageView->setHidden(false);
    // The lambda holds its own shared pointer to the scroll view, so it does not depend on this
    // object still existing when it runs.
    if (animated)
        ui::View::animate(animationDuration, [scroll = m_musicShopScrollView] {
            scroll->setContentOffset({0, 0});
        });
    else
        m_musicShopScrollView->setContentOffset({0, 0});
    // Must follow the removal of the details view: the real orientation is passed again, which
    // brings the mode button back in portrait.
    updateLeftButtonItemForOrientation(interfaceOrientation());
    m_musicViewController->relocateSubviewsforOrientation(interfaceOrientation());
}

// The preview is stopped before the last reference held here is released. Calling this with no
// details view does nothing, so callers need not test first.
void MusicShopViewController::removeDetailsView() {
    if (!m_musicPackageDetailsView)
        return;
    m_musicPackageDetailsView->stopPlaying();
    m_musicPackageDetailsView->removeFromSuperview();
    m_musicPackageDetailsView.reset();
}

void MusicShopViewController::showMusicPackageDetails(ui::Button& detailsButton) {
    if (!isPackTag(detailsButton.tag()))
        return; // not a tab of the strip: the lists stay as they are
    m_musicViewController->viewWillDisappear(true);
    // The landscape value is passed whatever the real orientation is, since that is the case which
    // hides the mode button; the button acts on the lists, which are about to be hidden.
    updateLeftButtonItemForOrientation(InterfaceOrientation::LandscapeLeft);
    m_musicViewController->hideEditButton();
    m_selectedTabView = detailsButton.superview();
    m_selectedPurchaseTag = detailsButton.tag();
    showMusicPackageDetailsForTabView(m_selectedTabView, detailsButton.tag());
}

void MusicShopViewController::showMusicPackageDetailsForTabView(ui::View* tabView, int tag) {
    if (!isPackTag(tag))
        return;
    m_musicViewController->viewWillDisappear(true);
    m_selectedPurchaseTag = tag;
    // This is a reference into m_inappContent, so the list must not be rebuilt before the last use
    // of pack below.
    const std::shared_ptr<InappItem>& pack = m_inappContent[std::size_t(tag) - 1];
    orvelle::KREventsLogger::logger().logEvent(pageName, "MUSIC_PACKAGE_SELECTED", pack->productId(), 0);

    if (m_selectedMusicPackageTab)
        if (ui::ImageView* mark = m_selectedMusicPackageTab->selectedImageView())
            mark->setHidden(true);
    m_selectedMusicPackageTab.reset();
    // The tapped view is used when it really is a MusicTabView; otherwise the tab is found by its
    // tag. The count is checked against m_tabs separately, as isPackTag only checks
    // m_inappContent. If neither way finds a tab, the details still open, without a mark or
    // centring.
    if (auto* tab = dynamic_cast<MusicTabView*>(tabView))
        m_selectedMusicPackageTab = std::static_pointer_cast<MusicTabView>(tab->shared_from_this());
    else if (std::size_t(tag) <= m_tabs.size())
        m_selectedMusicPackageTab = m_tabs[std::size_t(tag) - 1];
    if (m_selectedMusicPackageTab)
        if (ui::ImageView* mark = m_selectedMusicPackageTab->selectedImageView())
            mark->setHidden(false);
    m_musicViewController->view().setHidden(true);
    if (m_selectedMusicTabImageView)
        m_selectedMusicTabImageView->setHidden(true);

    // The old details view goes first, so its preview stops before another pack is shown. A new
    // view is loaded each time because the interface file depends on the orientation.
    removeDetailsView();
    view().setClipsToBounds(true);
    const InterfaceOrientation orientation = interfaceOrientation();
    m_musicPackageDetailsView = MusicPackageDetailsView_iPad::createViewForOrientation(orientation);
    ORVELLE_CHECK(m_musicPackageDetailsView,
                  "the bundle needs the interface files MusicPackageDetailsView_iPad");
    // The catalogue has to be set before prepare, or the view would work on the program's default
    // catalogue instead of the one this screen was given.
    m_musicPackageDetailsView->setCatalogue(m_catalogue);
    m_musicPackageDetailsView->setInappItem(pack);
    m_musicPackageDetailsView->prepare();
    m_musicPackageDetailsView->setFrame(ui::isLandscape(orientation) ? detailsLandscape : detailsPortrait);
    m_musicPackageDetailsView->setShouldRearrangeForAdsBanner(false);
    // Placed under the navigation view, so the strip stays on top.
    m_contentView->insertSubviewBelow(m_musicPackageDetailsView, *m_topNavigationView);
    if (m_selectedMusicPackageTab)
        centreTab(*m_selectedMusicPackageTab);
}

// With three packs, tags 1 to 3 pass. 0 is refused because it would index before the first pack,
// and an empty strip accepts no tag. Testing for 1 first also keeps negative values out of the
// unsigned cast.
bool MusicShopViewController::isPackTag(int tag) const {
    return tag >= 1 && std::size_t(tag) <= m_inappContent.size();
}

void MusicShopViewController::centreTab(const ui::View& tab) {
    const double viewWidth = m_musicShopScrollView->bounds().width();
    const double contentWidth = m_musicShopScrollView->contentSize().width;
    // In a strip 768 wide a 260 tab gets floor(508 / 2) = 254 points on its left, so a tab at 528
    // scrolls to 274. The result is then held between 0 and the content width less the view width,
    // so no empty space shows at either end; content narrower than the view stays at 0.
    double offset = tab.frame().minX() - std::floor((viewWidth - tab.frame().width()) / 2);
    if (offset < 0 || contentWidth < viewWidth)
        offset = 0;
    else if (offset > contentWidth - viewWidth)
        offset = contentWidth - viewWidth;
    ui::View::animate(animationDuration, [scroll = m_musicShopScrollView, offset] {
        scroll->setContentOffset({offset, 0});
    });
}

// Safe to repeat: it derives frames from the orientation and the current state. During a rotation
// it runs twice, first with the coming orientation and then with the one reached.
void MusicShopViewController::relocateSubviewsToInterfaceOrientation(InterfaceOrientation orientation) {
    if (!isViewLoaded())
        return;
    m_topNavigationView->setHidden(m_inappContent.empty());
    const double s = stripHeightNow();
    if (m_musicPackageDetailsView) {
        const bool landscape = ui::isLandscape(orientation);
        m_musicPackageDetailsView->setFrame(landscape ? detailsLandscape : detailsPortrait);
        if (landscape)
            m_musicPackageDetailsView->setShouldRearrangeForAdsBanner(false);
        m_musicPackageDetailsView->rearrangeForOrientation(orientation);
        // The details frames always leave 194 points at the top, so the strip is shown whenever
        // details are.
        m_topNavigationView->setHidden(false);
    }
    layOutLists(orientation, s);
    // While details are shown the mode button is hidden in portrait too, by passing a landscape
    // value.
    updateLeftButtonItemForOrientation(m_musicPackageDetailsView ? InterfaceOrientation::LandscapeLeft
                                                                 : orientation);
    if (m_selectedPurchaseTag > 0 && m_selectedMusicPackageTab) {
        // The content width is set before centring, because centreTab limits the offset by it.
        // Three packs give 3 * 260 + 268 = 1048.
        m_musicShopScrollView->setContentSize(
            {double(m_inappContent.size()) * tabWidth + fixedTabRightEdge, relocatedContentHeight});
        centreTab(*m_selectedMusicPackageTab);
    }
}

void MusicShopViewController::createLeftButtonItem() {
    m_selectModeButton = orvelle::NWUtils::createStrechableButtonWithText(
        orvelle::Localization::Instance().localizationForKey("_Loc_SelectMode"), "btn_menu.png",
        "btn_menu_pressed.png");
    m_selectModeButton->setTag(1);
    m_selectModeButton->addAction(ui::TouchUpInside,
                                  [this](ui::Control&) { m_musicViewController->toggleSelectModeView(); });
    ui::Size button = m_selectModeButton->frame().size;
    // The wrapper is 20 points wider than the button, which leaves the gap on its right: a button
    // 100 wide sits in a view 120 wide.
    m_leftBarButtonsView =
        std::make_shared<ui::View>(ui::Rect(0, 0, button.width + barButtonGap, button.height));
    m_leftBarButtonsView->addSubview(m_selectModeButton);
    navigationItem().setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(m_leftBarButtonsView));
}

// Does nothing until createLeftButtonItem has run. The button shows in portrait only, and callers
// that want it gone in any orientation pass a landscape value.
void MusicShopViewController::updateLeftButtonItemForOrientation(InterfaceOrientation orientation) {
    if (!m_leftBarButtonsView || !m_selectModeButton)
        return;
    m_leftBarButtonsView->setHidden(true);
    if (!ui::isLandscape(orientation)) {
        m_selectModeButton->setFrame({{0, 0}, m_selectModeButton->frame().size});
        m_selectModeButton->setHidden(false);
    } else {
        m_selectModeButton->setHidden(true);
    }
    m_leftBarButtonsView->setHidden(false);
}

// Builds a new wrapper view on each call, so a button set later through setEditButton appears only
// after this is called again. A missing button counts as size zero.
void MusicShopViewController::updateRightButtonItem() {
    ui::Size edit = m_editButton ? m_editButton->frame().size : ui::Size{};
    ui::Size bonuses = m_getBonusesButton ? m_getBonusesButton->frame().size : ui::Size{};
    m_rightBarButtonsView = std::make_shared<ui::View>(
        ui::Rect(0, 0, edit.width + bonuses.width + barButtonGap, std::max(edit.height, bonuses.height)));
    if (m_editButton) {
        m_editButton->setFrame({{0, 0}, edit});
        m_rightBarButtonsView->addSubview(m_editButton);
    }
    if (m_getBonusesButton)
        m_getBonusesButton->setFrame({edit.width + barButtonGap, 0, bonuses.width, bonuses.height});
    navigationItem().setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(m_rightBarButtonsView));
}

// Counts the return from a modal screen as another view of this page.
void MusicShopViewController::modalControllerDismissed(ui::ViewController&) {
    orvelle::KREventsLogger::logger().logPageview(pageName);
}

bool MusicShopViewController::webViewShouldStartLoad(ui::WebView&, const ui::WebRequest& request) {
    // Without a colon, find gives npos and substr returns the whole string, so a bare "http" would
    // look like a scheme; the second test for a colon below rules that out. The scheme is compared
    // in lower case, so "HTTP:" matches too, while "https" does not and loads in the view.
    const std::string scheme = request.url.substr(0, request.url.find(':'));
    std::string lower;
    for (char c : scheme)
        lower += char(std::tolower(static_cast<unsigned char>(c)));
    if (request.url.find(':') != std::string::npos && lower == "http") {
        device::UrlOpener::shared().open(request.url);
        return false;
    }
    return true;
}

// The comparison is exact, including case and spaces. A model that is not in the list, even an
// empty or unknown one, gets the animation.
bool MusicShopViewController::musicPacketsShouldAnimate(const std::string& model) {
    static const char* const oldest[] = {"iPhone 2G",          "iPhone 3G",          "iPhone 3GS",
                                         "iPod Touch (1 Gen)", "iPod Touch (2 Gen)", "iPod Touch (3 Gen)"};
    return std::none_of(std::begin(oldest), std::end(oldest),
                        [&](const char* name) { return model == name; });
}

// Does nothing before the scroll view outlet is connected, so it may be called ahead of loading.
void MusicShopViewController::showAnimatedMusicPackages() {
    if (m_musicShopScrollView)
        m_musicShopScrollView->setContentOffset({0, 0}, true);
}

} // namespace packs
