/*
 * Keeps a content view above a custom tab bar and swaps the selected controller's view in and out
 * of it. setControllers() ties the controllers to this parent, builds a new bar from their items
 * and selects a tab; a touch on an item comes through itemTouched() to setSelectedIndex(), which
 * does the swap. Modal screens go through m_holder, whose view covers content and bar alike. The
 * controller must be owned by a shared_ptr, and the items must be given, before setControllers()
 * is called.
 */
#include "social/tabbar/KRTabBarController.h"

#include "platform/foundation/Check.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StatusBar.h"
#include "social/tabbar/KRContainedController.h"
#include "social/tabbar/KRModalViewControllerHolder.h"
#include "social/tabbar/KRTabBar.h"
#include "social/tabbar/KRTabBarControllerDelegate.h"
#include "social/tabbar/KRTabBarItem.h"

#include <algorithm>

namespace social {

namespace {

// How far the content view falls short of the view before a bar height is set.
constexpr double initialBarSpace = 64;
// The titles of the items sit in the lowest 16 points.
constexpr double itemTitleHeight = 16;

// ui::ViewController and KRContainedController are unrelated bases of the screens, so a
// dynamic_cast is needed to get from one to the other.
KRContainedController& contained(ui::ViewController& controller) {
    auto* result = dynamic_cast<KRContainedController*>(&controller);
    ORVELLE_CHECK(result,
                  "Give the tab bar controller screens of the screen base or custom navigation controllers.");
    return *result;
}

} // namespace

KRTabBarController::KRTabBarController()
    : m_view(std::make_shared<ui::View>(ui::Screen::main().bounds())),
      m_holder(std::make_shared<KRModalViewControllerHolder>()) {
    m_view->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    ui::Rect bounds = m_view->bounds();
    m_contentView =
        std::make_shared<ui::View>(ui::Rect{0, 0, bounds.width(), bounds.height() - initialBarSpace});
    m_contentView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    m_view->addSubview(m_contentView);
    // weak_from_this() is still empty inside a constructor, so the callback holds a bare this and
    // must not run after the controller is gone.
    m_statusBarObservation = foundation::NotificationCenter::defaultCenter().addObserver(
        ui::StatusBar::didChangeFrameNotification, nullptr,
        [this](const foundation::Notification&) { updateFrame(); });
    updateFrame();
}

KRTabBarController::~KRTabBarController() = default;

// Fits the view beside the status bar, one axis at a time. On a screen of 320 x 480, a bar of 320
// x 20 at the top spans the full width, so x is 0 and the width 320; its lower edge at 20 gives y
// = 20 and a height of 460. The same bar at the bottom starts at 460 and gives y = 0 with a height
// of 460. An empty bar frame at the origin leaves the whole screen.
void KRTabBarController::updateFrame() {
    ui::Rect screen = ui::Screen::main().bounds();
    ui::Rect bar = ui::StatusBar::shared().frame();
    // Along each axis the bar stands at the far edge (the view ends where it starts), at the
    // near edge (the view starts where it ends) or across the whole screen.
    auto span = [](double barStart, double barEnd, double screenEnd) -> std::pair<double, double> {
        if (barStart > 0)
            return {0, barStart};
        if (barEnd < screenEnd)
            return {barEnd, screenEnd - barEnd};
        return {0, screenEnd};
    };
    auto [x, width] = span(bar.minX(), bar.maxX(), screen.maxX());
    auto [y, height] = span(bar.minY(), bar.maxY(), screen.maxY());
    m_view->setFrame({x, y, width, height});
}

void KRTabBarController::setControllers(std::vector<std::shared_ptr<ui::ViewController>> controllers) {
    // The children keep their parent as a weak pointer, which can be made only from a shared_ptr
    // that already owns this controller.
    auto self = weak_from_this().lock();
    ORVELLE_CHECK(self, "Make the tab bar controller with std::make_shared before giving it controllers.");
    // The isViewLoaded() test keeps view() from being asked of a controller that has not been
    // shown yet.
    for (const auto& controller : m_controllers)
        if (controller->isViewLoaded())
            controller->view().removeFromSuperview();
    m_controllers = std::move(controllers);

    std::vector<std::shared_ptr<KRTabBarItem>> items;
    for (const auto& controller : m_controllers) {
        auto& child = contained(*controller);
        ORVELLE_CHECK(child.krTabBarItem(), "Give each controller its tab bar item before setControllers.");
        child.setKrParentViewController(self);
        const auto& item = child.krTabBarItem();
        item->titleLabel().setFont(ui::Font::boldSystemFont(12));
        listenTo(item);
        items.push_back(item);
    }

    if (m_tabBar)
        m_tabBar->removeFromSuperview();
    m_tabBar = std::make_shared<KRTabBar>(std::move(items));
    // Must follow the making of the bar, whose constructor gives the items their frames. An item
    // 44 high gets a top inset of 28, which leaves the lowest 16 points for the title.
    for (const auto& item : m_tabBar->items())
        item->setTitleEdgeInsets({item->frame().height() - itemTitleHeight, 0, 0, 0});
    m_tabBar->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleTopMargin);
    m_tabBar->setFrame({0, m_contentView->frame().maxY(), m_view->bounds().width(), m_tabBarHeight});
    m_view->addSubview(m_tabBar);

    // The second tab is the one shown first; a single controller is shown all the same.
    setSelectedIndex(m_controllers.size() == 1 ? 0 : 1);
}

// Adds the touch action once per item, even when the same item comes in again with a later
// setControllers(). With two actions a single touch would run itemTouched() twice: the first run
// selects the tab, and the second finds it selected and pops its navigation stack to the root.
void KRTabBarController::listenTo(const std::shared_ptr<KRTabBarItem>& item) {
    // The list holds weak pointers so as not to keep old items alive; entries whose item is gone
    // are dropped here, so they do not pile up.
    std::erase_if(m_listenedItems, [](const auto& each) { return each.expired(); });
    bool listened = std::any_of(m_listenedItems.begin(), m_listenedItems.end(),
                                [&](const auto& each) { return each.lock() == item; });
    if (listened)
        return;
    m_listenedItems.push_back(item);
    // The controller owns the item through its child and the item owns this action, so a strong
    // pointer here would close a cycle.
    item->addAction(ui::TouchDown, [weak = weak_from_this()](ui::Control& sender) {
        if (auto controller = weak.lock())
            controller->itemTouched(static_cast<KRTabBarItem&>(sender));
    });
}

// In a view 460 high, a bar height of 49 makes the content 411 high and puts the bar at y = 411.
// Before setControllers() there is no bar yet; the height is kept and used when one is made.
void KRTabBarController::setTabBarHeight(double height) {
    m_tabBarHeight = height;
    ui::Rect content = m_contentView->frame();
    content.size.height = m_view->bounds().height() - height;
    m_contentView->setFrame(content);
    if (!m_tabBar)
        return;
    ui::Rect bar = m_tabBar->frame();
    bar.origin.y = content.maxY();
    bar.size.height = height;
    m_tabBar->setFrame(bar);
}

bool KRTabBarController::tabBarHidden() const {
    return m_tabBar && m_tabBar->isHidden();
}

// Gives the bar's space to the content or takes it back: with a view 460 high and a bar of 49, the
// content is 460 or 411 high. m_tabBarHeight is not changed, so showing the bar again restores the
// old layout.
void KRTabBarController::setTabBarHidden(bool hidden) {
    if (m_tabBar)
        m_tabBar->setHidden(hidden);
    ui::Rect content = m_contentView->frame();
    content.size.height = m_view->bounds().height() - (hidden ? 0 : m_tabBarHeight);
    m_contentView->setFrame(content);
}

// Answers nullptr for an index outside the bar, because setSelectedIndex() also asks for the old
// selection, which may not exist in a newly built, shorter bar.
KRTabBarItem* KRTabBarController::itemAt(int index) const {
    if (!m_tabBar || index < 0 || static_cast<std::size_t>(index) >= m_tabBar->items().size())
        return nullptr;
    return m_tabBar->items()[static_cast<std::size_t>(index)].get();
}

// The old tab is fully taken down before m_selectedIndex changes, because itemAt() and
// selectedViewController() find it through that index. Selecting the current index again takes its
// view out and puts it back, with the appearance calls; itemTouched() avoids that by its own test.
void KRTabBarController::setSelectedIndex(int index) {
    if (!isInRange(index))
        return;
    if (auto* item = itemAt(m_selectedIndex))
        item->setSelected(false);
    // A controller gets the calls for disappearing only if its view is loaded and on display, so
    // the first selection does not send them to a screen that was never shown.
    if (auto* current = selectedViewController();
        current && current->isViewLoaded() && current->view().superview()) {
        current->beginAppearance(false, false);
        current->view().removeFromSuperview();
        current->endAppearance(false, false);
    }
    m_selectedIndex = index;
    if (auto* item = itemAt(index))
        item->setSelected(true);
    auto& shown = *m_controllers[static_cast<std::size_t>(index)];
    auto view = shown.viewShared();
    view->setFrame(m_contentView->bounds());
    view->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    // The begin and end calls bracket the change of the view tree, as they do for the view that
    // leaves. The frame is set before, so the screen has its size when it is told that it appears.
    shown.beginAppearance(true, false);
    m_contentView->addSubview(view);
    shown.endAppearance(true, false);
}

ui::ViewController* KRTabBarController::selectedViewController() const {
    return isInRange(m_selectedIndex) ? m_controllers[static_cast<std::size_t>(m_selectedIndex)].get()
                                      : nullptr;
}

void KRTabBarController::itemTouched(const KRTabBarItem& item) {
    if (!m_tabBar)
        return;
    const auto& items = m_tabBar->items();
    // Matched by address in the current bar; an item left over from an earlier bar is not found,
    // and its touch is ignored.
    auto found =
        std::find_if(items.begin(), items.end(), [&](const auto& each) { return each.get() == &item; });
    if (found == items.end())
        return;
    int index = static_cast<int>(found - items.begin());
    // A touch on the selected tab does not reach the delegate. It takes a navigation controller
    // back to its root screen and does nothing for other controllers.
    if (index == m_selectedIndex) {
        if (auto* navigation = dynamic_cast<ui::NavigationController*>(selectedViewController()))
            navigation->popToRootViewController(true);
        return;
    }
    int previous = m_selectedIndex;
    // During this first call the old tab is still the selected one; the second call comes after
    // the swap, when selectedViewController() is already the new one.
    if (m_delegate)
        m_delegate->didSelectItemAtIndexFromItemAtIndex(*this, index, previous);
    setSelectedIndex(index);
    if (m_delegate)
        m_delegate->didSelectItemAtIndex(*this, index);
}

// The holder's view must be in place before it presents. Its frame is set anew each time, since
// the view may have changed its size since the last modal screen.
void KRTabBarController::presentModalViewController(std::shared_ptr<ui::ViewController> controller,
                                                    bool animated) {
    auto& holderView = m_holder->view();
    holderView.setFrame(m_view->bounds());
    m_view->addSubview(m_holder->viewShared());
    m_holder->presentViewController(std::move(controller), animated);
}

// Does not remove the holder's view here: the holder does that itself when it appears again after
// the modal screen.
void KRTabBarController::dismissModalViewControllerAnimated(bool animated) {
    m_holder->dismissViewController(animated);
}

ui::ViewController* KRTabBarController::modalViewController() const {
    return m_holder->presentedViewController();
}

} // namespace social
