/*
 * Runs the settings tab as a container: a menu of tagged buttons and a content view that holds a
 * navigation stack of its own. viewDidLoad builds the stack on an options list, and a menu tap
 * pops what lies above that root and pushes the screen for the button's tag. Appearance and
 * rotation calls are passed on by hand to the root, and some of them to the chosen screen. Whether
 * the menu is open is kept only in its x position: 0 is open, minus its width is hidden.
 * viewDidLoad must run before the appearance and rotation methods, because it makes m_root.
 */
#include "app/settings/SettingsViewController.h"

#include "app/settings/OptionsViewController.h"
#include "app/utils/NWUtils.h"
#include "app/utils/SpyView.h"
#include "core/analytics/KREventsLogger.h"
#include "core/localization/Localization.h"
#include "core/localization/ViewLocalization.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ControllerRegistry.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/View.h"

namespace orvelle {

namespace {

// The screens of the menu's entries, by tag.
const char* screenForTag(int tag) {
    // The names are looked up in ControllerRegistry, so they must match its entries. Tag 1 gives a
    // second options screen, pushed over the root one.
    switch (tag) {
    case 1:
        return "OptionsViewController";
    case 2:
        return "CalibrateViewController";
    case 3:
        return "HelpViewController";
    default:
        return nullptr;
    }
}

} // namespace

SettingsViewController::SettingsViewController() : ui::ViewController("SettingsViewController") {
    bindOutlet("menuView", m_menuView);
    bindOutlet("contentView", m_contentView);
    // The cast is to a reference, so a sender that is not a ui::Button throws std::bad_cast; bind
    // this action to buttons only.
    bindAction("onSectionChangeButton:",
               [this](ui::Control& sender) { onSectionChangeButton(dynamic_cast<ui::Button&>(sender)); });
}

// The result is null when there is no menu view, no view with the tag, or a view that is not a
// button, so callers test it.
ui::Button* SettingsViewController::menuButton(int tag) const {
    return m_menuView ? dynamic_cast<ui::Button*>(m_menuView->viewWithTag(tag)) : nullptr;
}

void SettingsViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setTitle(Localization::Instance().localizationForKey("_Loc_SETTINGS"));
    if (!m_menuView) {
        m_menuView = std::make_shared<ui::View>(ui::Rect(0, 0, 0, view().bounds().height()));
        view().addSubview(m_menuView);
    }
    if (!m_contentView) {
        m_contentView = std::make_shared<ui::View>(view().bounds());
        view().addSubview(m_contentView);
    }
    ViewLocalization::localizeView(*m_menuView);
    // Both views must exist by now, because this reads and sets both frames. It also has to come
    // before the stack is sized below, which takes its height from the content view.
    relocateSubviewsforOrientation(interfaceOrientation());

    m_root = std::make_shared<OptionsViewController>();
    m_navController = std::make_shared<ui::NavigationController>(m_root);
    m_navController->setNavigationBarHidden(true, false);
    KREventsLogger::logger().logPageview(std::string_view("OptionsViewController"));
    ui::View& stack = m_navController->view();
    ui::Rect frame = stack.frame();
    stack.setFrame(
        ui::Rect(frame.x(), frame.y(), m_contentView->bounds().width(), m_contentView->bounds().height()));
    stack.setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    m_contentView->addSubview(m_navController->viewShared());
    if (ui::Button* options = menuButton(1))
        options->setSelected(true);
}

// m_viewController stays set after the user goes back to the options list, so it is compared with
// the top of the stack. Without that test a popped screen would still get appearance calls. A
// further screen pushed over the chosen one also gives nullptr.
ui::ViewController* SettingsViewController::chosenOnTop() const {
    ui::ViewController* top = m_navController ? m_navController->topViewController() : nullptr;
    return top && top == m_viewController.get() ? top : nullptr;
}

void SettingsViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    m_root->viewWillAppear(animated);
    if (ui::ViewController* chosen = chosenOnTop())
        chosen->viewWillAppear(animated);
    relocateSubviewsforOrientation(interfaceOrientation());
    // The observation lasts only while the tab is shown: viewWillDisappear removes it, so hits
    // made on other screens don't move this menu.
    m_spyHits = foundation::NotificationCenter::defaultCenter().addObserver(
        SpyView::hitDetectedNotification, nullptr,
        [this](const foundation::Notification&) { hideMenuView(); });
}

void SettingsViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    m_root->viewWillDisappear(animated);
    // Leaving the tab leaves the chosen screen too: the placement test stops with it.
    if (ui::ViewController* chosen = chosenOnTop())
        chosen->viewWillDisappear(animated);
    m_spyHits.remove();
}

void SettingsViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    m_root->viewDidAppear(animated);
}

void SettingsViewController::willRotateToInterfaceOrientation(ui::InterfaceOrientation orientation,
                                                              double duration) {
    relocateSubviewsforOrientation(orientation);
    m_root->willRotateToInterfaceOrientation(orientation, duration);
}

void SettingsViewController::didRotateFromInterfaceOrientation(ui::InterfaceOrientation previous) {
    // The turn changes the content height, for example from 870 to 615 points, so the root view is
    // fitted to the new bounds before it hears that the turn is over.
    ui::Rect content = m_contentView->bounds();
    m_root->view().setFrame(ui::Rect(0, 0, content.width(), content.height()));
    m_root->didRotateFromInterfaceOrientation(previous);
}

void SettingsViewController::relocateSubviewsforOrientation(ui::InterfaceOrientation orientation) {
    ui::Rect menu = m_menuView->frame();
    ui::Rect content = m_contentView->frame();
    // Each call puts the menu back in its resting place: one 200 points wide goes to x = -200 in
    // portrait and to 0 in landscape, even if the user had slid it open. viewWillAppear calls this
    // too, so in portrait the tab comes back with the menu hidden.
    if (!ui::isLandscape(orientation)) {
        auto button =
            NWUtils::createCustomBarButtonWithText(Localization::Instance().localizationForKey("_Loc_Menu"));
        // The button is new on each portrait call, so the action is added once per button and does
        // not pile up.
        if (auto* control = dynamic_cast<ui::Control*>(button->customView().get()))
            control->addAction(ui::TouchUpInside, [this](ui::Control&) { toggleMenuView(); });
        navigationItem().setLeftBarButtonItem(button);
        m_menuView->setFrame(ui::Rect(-menu.width(), menu.y(), menu.width(), menu.height()));
        m_contentView->setFrame(ui::Rect(content.x(), content.y(), content.width(), portraitContentHeight));
    } else {
        navigationItem().setLeftBarButtonItem(nullptr);
        m_menuView->setFrame(ui::Rect(0, menu.y(), menu.width(), menu.height()));
        m_contentView->setFrame(ui::Rect(content.x(), content.y(), content.width(), landscapeContentHeight));
    }
}

void SettingsViewController::slideMenu(double x) {
    ui::View::animate(menuSlideDuration, [this, x] {
        ui::Rect menu = m_menuView->frame();
        m_menuView->setFrame(ui::Rect(x, menu.y(), menu.width(), menu.height()));
    });
}

void SettingsViewController::toggleMenuView() {
    double width = m_menuView->frame().width();
    // Any x other than 0 counts as hidden: with a width of 200, a menu at -200 slides to 0 and one
    // at 0 slides to -200.
    slideMenu(m_menuView->frame().x() != 0 ? 0 : -width);
}

void SettingsViewController::hideMenuView() {
    ui::Rect menu = m_menuView->frame();
    ui::InterfaceOrientation orientation = interfaceOrientation();
    bool portrait = orientation == ui::InterfaceOrientation::Portrait ||
                    orientation == ui::InterfaceOrientation::PortraitUpsideDown;
    // Landscape has no bar button to bring the menu back, so it is left in place there. A menu
    // already at minus its width starts no animation.
    if (menu.x() > -menu.width() && portrait)
        slideMenu(-menu.width());
}

void SettingsViewController::onSectionChangeButton(ui::Button& sender) {
    m_root->viewWillDisappear(true);
    // Two pops take a stack of root, chosen screen and one screen opened from it back to the root.
    // They are not animated, so the new screen can be pushed straight after.
    m_navController->popViewController(false);
    m_navController->popViewController(false);
    for (int tag = 1; tag <= 3; ++tag)
        if (ui::Button* button = menuButton(tag); button && button != &sender)
            button->setSelected(false);
    sender.setSelected(true);

    // Cleared before the lookup, so an unknown tag leaves only the root list and chosenOnTop does
    // not go on comparing with the former screen.
    m_viewController = nullptr;
    if (const char* screen = screenForTag(sender.tag())) {
        KREventsLogger::logger().logPageview(std::string_view(screen));
        m_viewController = ui::ControllerRegistry::makeController(screen);
    }
    if (m_viewController) {
        m_viewController->viewWillAppear(false);
        m_navController->pushViewController(m_viewController, false);
    }
    m_root->viewWillAppear(true);
}

} // namespace orvelle
