#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "social/tabbar/KRParentViewController.h"

#include <memory>
#include <vector>

namespace ui {
class View;
class ViewController;
} // namespace ui

namespace social {

class KRModalViewControllerHolder;
class KRTabBar;
class KRTabBarControllerDelegate;
class KRTabBarItem;

// The library's own tab container (not itself a view controller): a view over the screen
// less the status bar, the selected controller's view in its content view and the bar of
// the controllers' items below it. Its controllers are screens of the screen base or custom
// navigation controllers; it becomes their parent and presents modal screens for them
// through a transparent holder laid over its view. Make it with std::make_shared: its
// controllers and their items keep it only weakly. Main thread only.
class KRTabBarController : public KRParentViewController,
                           public std::enable_shared_from_this<KRTabBarController> {
public:
    // The view over the whole screen, the content view 64 points short of it, and the view
    // kept to the screen less the status bar as that bar's frame changes.
    KRTabBarController();
    ~KRTabBarController() override;
    KRTabBarController(const KRTabBarController&) = delete;
    KRTabBarController& operator=(const KRTabBarController&) = delete;

    ui::View& view() const { return *m_view; }
    const std::shared_ptr<ui::View>& viewShared() const { return m_view; }
    ui::View& contentView() const { return *m_contentView; }
    // Sets the view's frame to the screen's bounds less the status bar, on whichever side
    // the bar stands (the whole screen when there is none).
    void updateFrame();

    const std::vector<std::shared_ptr<ui::ViewController>>& controllers() const { return m_controllers; }
    // Takes the old controllers' views out, becomes each new controller's parent, styles
    // and listens to its item (each must have one), builds a new bar of the items below the
    // content view and selects index 1 (index 0 when there is a single controller).
    void setControllers(std::vector<std::shared_ptr<ui::ViewController>> controllers);
    KRTabBar* tabBar() const { return m_tabBar.get(); }

    double tabBarHeight() const { return m_tabBarHeight; }
    // The bar gets that height below a content view that is as much shorter than the view.
    void setTabBarHeight(double height);
    bool tabBarHidden() const;
    // The content view fills the view while the bar is hidden.
    void setTabBarHidden(bool hidden);

    int selectedIndex() const { return m_selectedIndex; }
    // Shows the controller at index in the content view, its item selected; an index outside
    // the list changes nothing.
    void setSelectedIndex(int index);
    // The controller at selectedIndex, or nullptr when the index lies outside the list.
    ui::ViewController* selectedViewController() const;

    // Not owned.
    KRTabBarControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(KRTabBarControllerDelegate* delegate) { m_delegate = delegate; }

    // A touch came down on item: another tab is selected (the delegate told before and
    // after), the current one pops its navigation controller to the root, and an item that
    // is not in the bar changes nothing.
    void itemTouched(const KRTabBarItem& item);

    // Modal screens over the whole tab container, through the holder.
    void presentModalViewController(std::shared_ptr<ui::ViewController> controller, bool animated);
    void dismissModalViewControllerAnimated(bool animated);
    ui::ViewController* modalViewController() const;

private:
    bool isInRange(int index) const {
        return index >= 0 && static_cast<std::size_t>(index) < m_controllers.size();
    }
    KRTabBarItem* itemAt(int index) const;
    void listenTo(const std::shared_ptr<KRTabBarItem>& item);

    std::shared_ptr<ui::View> m_view;
    std::shared_ptr<ui::View> m_contentView;
    std::vector<std::shared_ptr<ui::ViewController>> m_controllers;
    std::shared_ptr<KRTabBar> m_tabBar;
    int m_selectedIndex = 0;
    double m_tabBarHeight = 0;
    std::shared_ptr<KRModalViewControllerHolder> m_holder;
    KRTabBarControllerDelegate* m_delegate = nullptr;
    // Items that already call itemTouched, so that setting the same controllers again does
    // not make a touch count twice.
    std::vector<std::weak_ptr<KRTabBarItem>> m_listenedItems;
    foundation::Observation m_statusBarObservation;
};

} // namespace social
