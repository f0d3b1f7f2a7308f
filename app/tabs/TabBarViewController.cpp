/*
 * Swaps whole screen stacks in and out of one navigation controller as tabs are chosen.
 * viewDidLoad makes the screens and fills one stack for each tab; showTab then stores the live
 * stack under the old tab and installs the new tab's, with m_selectedTab as the index for both.
 * Two chrome methods set the bars for the alarm tab and for the others, and the ways back from
 * More and from a modal screen rely on m_selectedTab having stayed unchanged meanwhile. The
 * navigation controller is not owned and may be null: the tab state then still changes, but no
 * stack is shown.
 */
#include "app/tabs/TabBarViewController.h"

#include "app/seams/AlarmClockScreen.h"
#include "app/seams/MusicShopScreen.h"
#include "app/seams/StandInScreen.h"
#include "core/analytics/KREventsLogger.h"
#include "core/localization/ViewLocalization.h"
#include "platform/device/IdleTimer.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/ControllerRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

namespace orvelle {
namespace {

// A screen of the class; a class nobody registered gets a titled stand-in, so that the tabs
// still work (and the log says which class is missing).
std::shared_ptr<ui::ViewController> makeScreen(const std::string& className) {
    if (auto screen = ui::ControllerRegistry::makeController(className))
        return screen;
    foundation::logf("tab container: no screen class \"{}\"", className);
    return std::make_shared<StandInScreen>(className, className);
}

// Null when the controller is no AlarmClockScreen, so callers check the result before they use it.
AlarmClockScreen* alarmScreen(const std::shared_ptr<ui::ViewController>& controller) {
    return dynamic_cast<AlarmClockScreen*>(controller.get());
}

} // namespace

TabBarViewController::TabBarViewController()
    : NWViewController("TabBarViewController", "TabBarViewController_iPad") {
    bindOutlet("tabBarView", m_tabBarView);
    bindOutlet("tabBarImageView", m_tabBarImageView);
    bindOutlet("notificationsCountView", m_notificationsCountView);
    bindOutlet("notificationsCountLabel", m_notificationsCountLabel);
    bindOutlet("fullScreenButton", m_fullScreenButton);
    bindAction("onTabButton", [this](ui::Control& sender) { onTabButton(sender); });
    bindAction("fullScreenMode", [this](ui::Control&) { fullScreenMode(); });
}

void TabBarViewController::viewDidLoad() {
    NWViewController::viewDidLoad();
    if (m_globalNavigationController)
        view().setFrame(m_globalNavigationController->view().bounds());
    ViewLocalization::localizeView(view(), true);

    // The music shop's factory gives it its "MusicShopViewController_iPad" file; the others
    // load their default one.
    m_controllerClasses = {"AlarmClockViewController", "MusicShopViewController", "SettingsViewController",
                           "StatisticsViewController"};
    // A class's index is its tab id and its button tag less firstButtonTag: the shop at 1 belongs
    // to button 12. Reordering the classes means changing the tab ids too. Clearing first keeps a
    // second load from appending behind old stacks and breaking that match.
    m_tabNavControllers.clear();
    for (const auto& className : m_controllerClasses)
        m_tabNavControllers.push_back({makeScreen(className)});
    // Kept apart from the stacks so that the chrome and the full-screen switch reach the alarm
    // screen whichever tab is shown.
    m_alarmClockViewController = m_tabNavControllers[AlarmTab_ID].front();
    m_adsViewController = makeScreen("AdsViewControllerHD");
    // Lands at index 4, MoreTab_ID. showTab does not install this stack; it pushes
    // m_adsViewController onto the current one.
    m_tabNavControllers.push_back({m_adsViewController});

    if (m_fullScreenButton)
        m_fullScreenButton->setExclusiveTouch(true);
    m_statusBarHidden = true;

    // The first tab is set up by hand: showTab(11) would find it already selected and only pop to
    // its first screen.
    m_selectedTab = AlarmTab_ID;
    if (auto* first = dynamic_cast<ui::Button*>(view().viewWithTag(firstButtonTag)))
        first->setSelected(true);
    if (m_globalNavigationController)
        m_globalNavigationController->setViewControllers(m_tabNavControllers[AlarmTab_ID], false);

    for (ui::Button* button : tabButtons()) {
        button->setExclusiveTouch(true);
        button->titleLabel().setAdjustsFontSizeToFitWidth(true);
    }
}

// Empty until the view is loaded. With four classes the tags run from 11 to 14, so the More button
// is left out and keeps its look when tabs change; a tag with no button is skipped.
std::vector<ui::Button*> TabBarViewController::tabButtons() const {
    std::vector<ui::Button*> buttons;
    if (!isViewLoaded())
        return buttons;
    auto& root = const_cast<TabBarViewController*>(this)->view();
    for (int tag = firstButtonTag; tag < firstButtonTag + int(m_controllerClasses.size()); ++tag)
        if (auto* button = dynamic_cast<ui::Button*>(root.viewWithTag(tag)))
            buttons.push_back(button);
    return buttons;
}

void TabBarViewController::onTabButton(ui::Control& sender) {
    showTab(sender.tag());
}

void TabBarViewController::showAlarmTabChrome() {
    if (m_globalNavigationController)
        m_globalNavigationController->setNavigationBarHidden(true, false);
    m_statusBarHidden = true;
    if (m_fullScreenButton)
        m_fullScreenButton->setHidden(false);
    if (auto* alarm = alarmScreen(m_alarmClockViewController))
        alarm->clockFaceViewWillAppear(false);
}

void TabBarViewController::showOtherTabChrome() {
    if (m_fullScreenButton)
        m_fullScreenButton->setHidden(true);
    m_statusBarHidden = false;
    if (m_globalNavigationController)
        m_globalNavigationController->setNavigationBarHidden(false, false);
}

// Looks for the shop at the bottom of the live stack, so the music tab's stack must already be
// installed.
void TabBarViewController::showMusicTabOfShop(bool animated) {
    if (!m_globalNavigationController)
        return;
    m_globalNavigationController->popToRootViewController(true);
    const auto& stack = m_globalNavigationController->viewControllers();
    if (!stack.empty())
        if (auto* shop = dynamic_cast<MusicShopScreen*>(stack.front().get()))
            shop->showMusicTabAnimated(animated);
}

// With four classes lastTabTag is 11 + 4 - 1 = 14 and moreTag is 15. More therefore has to be
// handled before the range check, which would turn it away.
void TabBarViewController::showTab(int tag) {
    int moreTag = firstButtonTag + MoreTab_ID;
    int lastTabTag = firstButtonTag + int(m_controllerClasses.size()) - 1;
    if (tag == firstButtonTag + m_selectedTab) {
        if (m_selectedTab == MusicTab_ID)
            showMusicTabOfShop(true);
        else if (m_globalNavigationController)
            m_globalNavigationController->popToRootViewController(true);
        return;
    }
    if (tag == moreTag) {
        // m_selectedTab and the live stack's owner stay as they are, so dissmissAdsViewController
        // can pop the screen and restore the chrome of the tab underneath.
        if (m_tabBarView)
            m_tabBarView->setHidden(true);
        if (m_fullScreenButton)
            m_fullScreenButton->setHidden(true);
        m_statusBarHidden = false;
        if (m_globalNavigationController) {
            m_globalNavigationController->setNavigationBarHidden(false, false);
            m_globalNavigationController->pushViewController(m_adsViewController, true);
        }
        return;
    }
    // Also guards the index below: tag 10 would select tab -1.
    if (tag < firstButtonTag || tag > lastTabTag)
        return; // no tab of ours
    for (ui::Button* button : tabButtons())
        button->setSelected(button->tag() == tag);
    // Must come before m_selectedTab changes, or the old tab's screens would be stored under the
    // new tab.
    if (m_globalNavigationController)
        m_tabNavControllers[std::size_t(m_selectedTab)] = m_globalNavigationController->viewControllers();
    m_selectedTab = tag - firstButtonTag;
    if (m_selectedTab == AlarmTab_ID)
        showAlarmTabChrome();
    else
        showOtherTabChrome();
    if (m_globalNavigationController)
        m_globalNavigationController->setViewControllers(m_tabNavControllers[std::size_t(m_selectedTab)],
                                                         false);
    // Runs after the swap, since the shop is looked up in the live stack.
    if (m_selectedTab == MusicTab_ID)
        showMusicTabOfShop(false);
}

// Expects the more-apps screen on top of the stack. The chrome is set after the pop because
// opening More showed the navigation bar, which the alarm tab keeps hidden.
void TabBarViewController::dissmissAdsViewController() {
    if (m_globalNavigationController)
        m_globalNavigationController->popViewController(true);
    if (m_tabBarView)
        m_tabBarView->setHidden(false);
    if (m_selectedTab == AlarmTab_ID)
        showAlarmTabChrome();
    else
        showOtherTabChrome();
}

// The bar's position is the only record of the mode: a top edge at or below the view's height
// means full screen. In a view 1000 high with a bar 50 high, y goes from 950 to 1000 and back to
// 950.
void TabBarViewController::fullScreenMode() {
    if (!m_tabBarView)
        return;
    if (m_fullScreenButton)
        m_fullScreenButton->setHidden(false);
    double height = view().bounds().height();
    ui::Rect bar = m_tabBarView->frame();
    auto* alarm = alarmScreen(m_alarmClockViewController);
    auto& idleTimer = device::IdleTimer::shared();
    const char* picture;
    if (bar.y() >= height) {
        bar.origin.y = height - bar.height();
        if (alarm)
            alarm->backToNormalMode();
        KREventsLogger::logger().logEvent("AlarmClockViewController", "FULL_SCREEN_OFF", "", 0);
        idleTimer.setIdleTimerDisabled(false);
        picture = "hide.png";
    } else {
        bar.origin.y = height;
        if (alarm)
            alarm->enterFullScreenClockMode();
        KREventsLogger::logger().logEvent("AlarmClockViewController", "FULL_SCREEN_ON", "", 1);
        // The idle timer stays disabled for as long as the full-screen clock is shown; the other
        // branch enables it again.
        idleTimer.setIdleTimerDisabled(true);
        picture = "show.png";
    }
    if (m_fullScreenButton)
        m_fullScreenButton->setImage(ui::Image::named(picture));
    // The block holds its own reference to the bar and a copy of the target frame, so it does not
    // depend on this object.
    auto tabBar = m_tabBarView;
    ui::View::animate(fullScreenAnimationDuration, [tabBar, bar] { tabBar->setFrame(bar); });
}

void TabBarViewController::fullScreenModeAlarmStarted() {
    fullScreenMode();
    // Has to follow the toggle, which shows the button again.
    if (m_fullScreenButton)
        m_fullScreenButton->setHidden(true);
}

void TabBarViewController::showModalViewController(std::shared_ptr<ui::ViewController> screen) {
    if (m_tabBarView)
        m_tabBarView->setHidden(true);
    if (!m_globalNavigationController)
        return;
    m_globalNavigationController->setNavigationBarHidden(true, false);
    m_globalNavigationController->presentViewController(std::move(screen), false);
}

void TabBarViewController::closeModalViewController() {
    if (m_tabBarView)
        m_tabBarView->setHidden(false);
    if (!m_globalNavigationController)
        return;
    // The alarm tab has no navigation bar, so there it stays hidden as showModalViewController
    // left it.
    if (m_selectedTab != AlarmTab_ID)
        m_globalNavigationController->setNavigationBarHidden(false, false);
    // The screen shown by showModalViewController is presented, not pushed: closing it
    // dismisses it; without one, the top screen is popped.
    if (m_globalNavigationController->presentedViewController())
        m_globalNavigationController->dismissViewController(false);
    else
        m_globalNavigationController->popViewController(false);
}

// The argument is the orientation turned from, not the new one, so a landscape value picks the
// picture without "_land".
void TabBarViewController::didRotateFromInterfaceOrientation(ui::InterfaceOrientation previous) {
    if (m_tabBarImageView)
        m_tabBarImageView->setImage(
            ui::Image::named(ui::isLandscape(previous) ? "tab_btn_bg.png" : "tab_btn_bg_land.png"));
}

} // namespace orvelle
